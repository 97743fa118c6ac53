// vornak-repair on POSIX systems: faults injected by strace, read-only
// files, links, control bytes in names, a full disk for its output, and
// interruption by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "cli/cli_fixture.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

// Runs vornak-repair under strace, which makes one system call fail. (The
// leak checker of a sanitizer build cannot work under a tracer.)
ProgramResult RepairWithFault(const std::string& fault, const std::vector<std::string>& args) {
  std::vector<std::string> line = {"/usr/bin/strace",
                                   "-f",
                                   "-qq",
                                   "-o",
                                   "/dev/null",
                                   "-E",
                                   "ASAN_OPTIONS=detect_leaks=0",
                                   "-e",
                                   "trace=" + fault.substr(0, fault.find(':')),
                                   "-e",
                                   "inject=" + fault,
                                   VORNAK_REPAIR};
  line.insert(line.end(), args.begin(), args.end());
  return RunProgram(line);
}

// How many calls of `syscall` a clean run over `args` makes.
int CallsMade(const std::string& syscall, const std::vector<std::string>& args) {
  TempDir trace_dir;
  const std::string trace = trace_dir.File("trace");
  std::vector<std::string> line = {"/usr/bin/strace",
                                   "-f",
                                   "-qq",
                                   "-o",
                                   trace,
                                   "-E",
                                   "ASAN_OPTIONS=detect_leaks=0",
                                   "-e",
                                   "trace=" + syscall,
                                   VORNAK_REPAIR,
                                   "--check"};
  line.insert(line.end(), args.begin(), args.end());
  RunProgram(line);
  std::istringstream lines(ReadBytes(trace));
  int calls = 0;
  for (std::string text; std::getline(lines, text);)
    calls += text.find(syscall + "(") != std::string::npos;
  return calls;
}

TEST_F(CliTest, ReadAndWriteErrorsAreFailuresNeverSuccesses) {
  if (RunProgram({"/usr/bin/strace", "-qq", "-o", "/dev/null", "/bin/true"}).exit_status != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  const std::string before = ReadBytes(two_);
  // The last read a run makes is the one of the file's head.
  const int reads = CallsMade("pread64", {two_});
  ASSERT_GT(reads, 0);
  const ProgramResult unread =
      RepairWithFault("pread64:error=EIO:when=" + std::to_string(reads), {two_});
  EXPECT_EQ(unread.exit_status, 1);
  EXPECT_EQ(unread.out, "");
  EXPECT_EQ(unread.err, "vornak-repair: " + two_ + ": read error: Input/output error\n");
  EXPECT_EQ(ReadBytes(two_), before);

  const ProgramResult unwritten = RepairWithFault("pwrite64:error=EIO:when=2", {two_});
  EXPECT_EQ(unwritten.exit_status, 1);
  EXPECT_EQ(unwritten.out, "");
  EXPECT_EQ(unwritten.err, "vornak-repair: " + two_ +
                               ": write error: Input/output error after 1 DVSD->dvsd written\n");
  EXPECT_EQ(ReadBytes(two_), WithRepairedLabels(before, {112}));
}

TEST_F(CliTest, CheckMeetsTheFailureARepairWouldMeet) {
  const std::string before = ReadBytes(two_);
  ReadOnlyFile read_only(two_);
  if (!read_only.Effective()) GTEST_SKIP() << "cannot make a file read-only here";
  const ProgramResult check = Repair({"--check", two_});
  const ProgramResult repair = Repair({two_});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_NE(check.err, "");
  EXPECT_EQ(check.err, repair.err);
  EXPECT_EQ(ReadBytes(two_), before);
}

TEST_F(CliTest, CheckOfAFileNamedTwiceForeseesTheSecondVisit) {
  const std::string hard = dir_.File("hard.avi"), soft = dir_.File("soft.avi");
  ASSERT_EQ(::link(two_.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(two_.c_str(), soft.c_str()), 0);
  const std::vector<std::string> args = {"-v", two_, two_, hard, soft};
  std::vector<std::string> check_args = args;
  check_args.insert(check_args.begin(), "--check");

  const ProgramResult check = Repair(check_args);
  const std::string nothing = "No DVSD label within reach in ";
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n" + nothing + two_ + "\n" +
                           nothing + hard + "\n" + nothing + soft + "\n");
  const ProgramResult repair = Repair(args);
  EXPECT_EQ(repair.out, Updated(2, two_) + nothing + two_ + "\n" + nothing + hard + "\n" + nothing +
                            soft + "\n");
}

TEST_F(CliTest, NamesWithControlBytesCannotForgeALine) {
  const std::string forged = "holiday.avi\nUpdated 1 DVSD->dvsd in victim.avi";
  const std::string bell = "it's\x1b[31m\x07.avi";
  WriteBytes(dir_.File(forged), LabelImage(600, {{112, "DVSD"}}));
  const ProgramResult run = Repair({forged, bell}, dir_.path().string());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, "$'holiday.avi\\nUpdated 1 DVSD->dvsd in victim.avi'"));
  EXPECT_EQ(run.err, "vornak-repair: $'it\\'s\\033[31m\\a.avi': No such file or directory\n");
}

TEST_F(CliTest, PreserveTimeKeepsTheModificationTime) {
  const timespec captured{1'000'000'000, 0};
  const timespec times[2] = {captured, captured};
  ASSERT_EQ(::utimensat(AT_FDCWD, one_.c_str(), times, 0), 0);
  EXPECT_EQ(Repair({"-p", one_}).out, Updated(1, one_));
  struct stat info {};
  ASSERT_EQ(::stat(one_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, captured.tv_sec);
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  std::vector<std::string> args = {VORNAK_REPAIR, one_};
  const ProgramResult run = RunProgram(args, "", "/dev/full");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: write error: No space left on device\n");
}

TEST_F(CliTest, InterruptFinishesTheFileInHandAndLosesNoLine) {
  constexpr int kFiles = 4000;  // far more report lines than a pipe holds
  std::vector<std::string> paths;
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(dir_.File("clip-" + std::to_string(10000 + i) + ".avi"));
    WriteBytes(paths.back(), image);
  }
  std::vector<std::string> args = paths;
  args.insert(args.begin(), VORNAK_REPAIR);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = SpawnProgram(args, out[1], 2);
  ::close(out[1]);
  ASSERT_GT(pid, 0);

  // Unread, the pipe fills and the run waits on it, mid-batch for certain.
  int queued = 0;
  for (int waited = 0; waited < 10000 && queued < 60000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::ioctl(out[0], FIONREAD, &queued);
  }
  ASSERT_GE(queued, 60000);
  ::kill(pid, SIGINT);
  const std::string printed = SlurpFd(out[0]);
  ::close(out[0]);
  EXPECT_EQ(WaitForExit(pid), 128 + SIGINT);

  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\n');
  std::istringstream lines(printed);
  int reported = 0;
  for (std::string line; std::getline(lines, line); ++reported) {
    ASSERT_LT(reported, kFiles);
    ASSERT_EQ(line + "\n", Updated(2, paths[static_cast<std::size_t>(reported)]));
  }
  EXPECT_LT(reported, kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const std::string& path = paths[static_cast<std::size_t>(i)];
    ASSERT_EQ(ReadBytes(path), i < reported ? WithRepairedLabels(image, {112, 188}) : image)
        << "file " << i << " of " << reported << " reported";
  }
}

}  // namespace
}  // namespace vornak::testing
