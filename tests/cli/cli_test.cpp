// vornak-repair as a script sees it: its lines, its errors, its status.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/label_fixture.h"
#include "support/read_only_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vornak::testing {
namespace {

ProgramResult Repair(std::vector<std::string> args, const std::string& directory = "") {
  args.insert(args.begin(), VORNAK_REPAIR);
  return RunProgram(args, directory);
}

std::string Updated(int count, const std::string& path) {
  return "Updated " + std::to_string(count) + " DVSD->dvsd in " + path + "\n";
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    two_ = dir_.File("a two.avi");
    one_ = dir_.File("b-one.avi");
    none_ = dir_.File("c-none.avi");
    WriteBytes(two_, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
    WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
    WriteBytes(none_, LabelImage(600, {{300, "dvsd"}}));
  }

  TempDir dir_;
  std::string two_, one_, none_;
};

TEST_F(CliTest, RepairsInTheOrderGivenAndPrintsOneLinePerChangedFile) {
  const ProgramResult run = Repair({one_, none_, two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, one_) + Updated(2, two_));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(two_).substr(188, 4), "dvsd");

  const ProgramResult again = Repair({"--verbose", one_, two_});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, "No DVSD label within reach in " + one_ +
                           "\nNo DVSD label within reach in " + two_ + "\n");
}

TEST_F(CliTest, EachFailureIsNamedOnStandardErrorAndTheRunGoesOn) {
  const std::string missing = dir_.File("missing.avi");
  const std::string fifo = dir_.File("pipe.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir_.path().string();
  const ProgramResult run = Repair({missing, folder, fifo, "/dev/null", one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, one_));
  EXPECT_EQ(run.err, "vornak-repair: " + missing + ": No such file or directory\n" +
                         "vornak-repair: " + folder + ": Is a directory\n" +
                         "vornak-repair: " + fifo + ": not a regular file\n" +
                         "vornak-repair: /dev/null: not a regular file\n");
}

// Runs vornak-repair under strace, which makes one system call fail. (The
// leak checker of a sanitizer build cannot work under a tracer.)
ProgramResult RepairWithFault(const std::string& fault, const std::vector<std::string>& args) {
  std::vector<std::string> line = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null",
                                   "-E", "ASAN_OPTIONS=detect_leaks=0",
                                   "-e", "trace=" + fault.substr(0, fault.find(':')),
                                   "-e", "inject=" + fault, VORNAK_REPAIR};
  line.insert(line.end(), args.begin(), args.end());
  return RunProgram(line);
}

// How many calls of `syscall` a clean run over `args` makes.
int CallsMade(const std::string& syscall, const std::vector<std::string>& args) {
  TempDir trace_dir;
  const std::string trace = trace_dir.File("trace");
  std::vector<std::string> line = {"/usr/bin/strace", "-f", "-qq", "-o", trace,
                                   "-E", "ASAN_OPTIONS=detect_leaks=0",
                                   "-e", "trace=" + syscall, VORNAK_REPAIR, "--check"};
  line.insert(line.end(), args.begin(), args.end());
  RunProgram(line);
  std::istringstream lines(ReadBytes(trace));
  int calls = 0;
  for (std::string text; std::getline(lines, text);) calls += text.find(syscall + "(") != std::string::npos;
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

TEST_F(CliTest, CheckPredictsTheRepairAndChangesNothing) {
  const std::string before = ReadBytes(two_);
  const ProgramResult check = Repair({"--check", two_, none_});
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(Repair({two_}).out, Updated(2, two_));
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
  EXPECT_EQ(repair.out, Updated(2, two_) + nothing + two_ + "\n" + nothing + hard + "\n" +
                            nothing + soft + "\n");
}

TEST_F(CliTest, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err;
  };
  const std::string try_help = "Try 'vornak-repair --help' for more information.\n";
  const std::vector<Case> cases = {
      {{}, 2, "", "vornak-repair: no files given\n" + try_help},
      {{"--frobnicate", "x.avi"}, 2, "", "vornak-repair: unrecognized option '--frobnicate'\n" + try_help},
      {{"-x", "x.avi"}, 2, "", "vornak-repair: invalid option -- 'x'\n" + try_help},
      {{"--help"}, 0, "Usage: vornak-repair [OPTION]... FILE...", ""},
      {{"--he"}, 0, "Usage: vornak-repair [OPTION]... FILE...", ""},
      {{"--version"}, 0, "vornak-repair 1.0.0.1\nCopyright (C) ", ""},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.out.rfind(c.out_starts, 0), 0u) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
  const std::string help = Repair({"--help"}).out;
  EXPECT_NE(help.find("\nHome page: <http://"), std::string::npos) << help;
  EXPECT_NE(Repair({"--version"}).out.find("License: MIT"), std::string::npos);
}

TEST_F(CliTest, ShortOptionsCombineAndLongOnesAbbreviate) {
  const std::string before = ReadBytes(two_);
  const ProgramResult run = Repair({"-nv", none_, "--chec", two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "No DVSD label within reach in " + none_ + "\nWould update 2 DVSD->dvsd in " +
                         two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
}

TEST_F(CliTest, DoubleDashEndsOptionsAndNamesKeepTheirBytes) {
  const std::string dash = "-n";  // would be --check without the "--"
  const std::string odd = "tape-\xff\xe9 back\\slash.avi";
  WriteBytes(dir_.File(dash), LabelImage(600, {{112, "DVSD"}}));
  WriteBytes(dir_.File(odd), LabelImage(600, {{112, "DVSD"}}));
  const ProgramResult run = Repair({"--", dash, odd}, dir_.path().string());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, dash) + Updated(1, odd));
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

TEST_F(CliTest, RecursiveRepairsTheAviFilesOfAFolderInSortedOrder) {
  namespace fs = std::filesystem;
  const fs::path root = dir_.path() / "tapes";
  fs::create_directories(root / "b-sub" / "deeper");
  fs::create_directories(dir_.path() / "elsewhere");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  for (const fs::path& file : {root / "C.AVI", root / "a.avi", root / "b-sub" / "Mixed.Avi",
                               root / "b-sub" / "deeper" / "z.avi", root / "notes.txt",
                               root / "avi", dir_.path() / "elsewhere" / "outside.avi"}) {
    WriteBytes(file.string(), image);
  }
  fs::create_directory_symlink(dir_.path() / "elsewhere", root / "linked");

  const ProgramResult plain = Repair({root.string()});
  EXPECT_EQ(plain.exit_status, 1) << "a folder without -r stays an error";

  const ProgramResult run = Repair({"-r", root.string()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, (root / "C.AVI").string()) + Updated(1, (root / "a.avi").string()) +
                         Updated(1, (root / "b-sub" / "Mixed.Avi").string()) +
                         Updated(1, (root / "b-sub" / "deeper" / "z.avi").string()));
  EXPECT_EQ(ReadBytes((root / "notes.txt").string()), image);
  EXPECT_EQ(ReadBytes((dir_.path() / "elsewhere" / "outside.avi").string()), image)
      << "a link to a folder is not followed";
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
