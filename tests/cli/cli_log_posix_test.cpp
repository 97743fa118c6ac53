// The change log and its undo where Linux has more to show: names that are
// bytes, read-only files, a log that fills up, a stop in the middle of an
// undo, and runs that log to one file at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

class LogPosixTest : public CliTest {
 protected:
  TempDir logs_;
  std::string log_ = logs_.File("changes.jsonl");
};

// A name that is no UTF-8 is logged as its bytes in hex, and found again
// by exactly those bytes; -p keeps the date through the undo.
TEST_F(LogPosixTest, ANameThatIsNoUtf8GoesThereAndBack) {
  const std::string odd = dir_.File("tape-\xff\xfe.avi"), sibling = dir_.File("tape-\xef\xbf\xbd.avi");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes(odd, image);
  WriteBytes(sibling, WithRepairedLabels(image, {112}));
  ASSERT_EQ(Repair({"--log", log_, odd}).exit_status, 0);
  const std::string log = ReadBytes(log_);
  EXPECT_NE(log.find("\"path_hex\":\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"path\":"), std::string::npos) << log;
  const timespec dated[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, odd.c_str(), dated, 0), 0);

  const ProgramResult undo = Repair({"-p", "--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Restored 1 dvsd->DVSD in $'" + dir_.File("tape-") + "\\377\\376.avi'\n");
  EXPECT_EQ(ReadBytes(odd), image);
  EXPECT_EQ(ReadBytes(sibling), WithRepairedLabels(image, {112})) << "no other name was reached";
  struct stat info {};
  ASSERT_EQ(::stat(odd.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// A file that may not be written is named with the reason, in the dry run
// as in the undo, and is left as it is.
TEST_F(LogPosixTest, AReadOnlyFileIsNamedAndLeftAsItIs) {
  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const std::string repaired = ReadBytes(two_);
  ReadOnlyFile locked(two_);
  VORNAK_REQUIRE(locked.Effective(), "cannot make a file read-only here");
  const std::string reason = ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const ProgramResult undo = Repair({mode, "--undo", log_});
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "vornak-repair: " + two_ + ": " + reason + "\n");
    EXPECT_EQ(ReadBytes(two_), repaired);
  }
}

// A log that cannot take a record stops the run before the next file.
TEST_F(LogPosixTest, ALogThatCannotBeWrittenStopsTheRun) {
  const std::string untouched = ReadBytes(one_);
  const ProgramResult run = Repair({"--log", "/dev/full", two_, one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(2, two_));
  EXPECT_EQ(run.err,
            "vornak-repair: /dev/full: cannot write the change log: No space left on device; "
            "stopped before the next file\n");
  EXPECT_EQ(ReadBytes(one_), untouched);
}

TEST_F(LogPosixTest, WithSyncTheLogIsFlushedToo) {
  VORNAK_REQUIRE_STRACE();
  int flushes = 0;
  for (const std::string& call : Trace("fdatasync", {"--sync", "--log", log_, two_}))
    flushes += call.find("fdatasync(") != std::string::npos;
  EXPECT_EQ(flushes, 2) << "the file and the log";
}

// Stopped while it writes a file, the undo finishes that file and touches
// no other; run again, it puts back the rest.
TEST_F(LogPosixTest, AnInterruptedUndoLeavesEveryFileWholeAndGoesOnWhenRunAgain) {
  VORNAK_REQUIRE_STRACE();
  const std::vector<std::string> files = {two_, one_, dir_.File("d-two.avi")};
  WriteBytes(files[2], ReadBytes(two_));
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(ReadBytes(file));
  std::vector<std::string> args = {"--log", log_};
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(Repair(args).exit_status, 0);
  std::vector<std::string> repaired;
  for (const std::string& file : files) repaired.push_back(ReadBytes(file));

  // The first write of the undo (the newest record's file) is held; the
  // signal comes meanwhile.
  const std::string trace = logs_.File("trace");
  const pid_t strace = SpawnProgram(
      UnderStrace(trace, "pwrite64", "pwrite64:delay_exit=1500000:when=1", {"--undo", log_}), 1, 2);
  ASSERT_GT(strace, 0);
  const pid_t undo = WaitForTracedCall(
      trace, [](const std::string& line) { return line.find("pwrite64(") != std::string::npos; });
  ASSERT_GT(undo, 0) << "the undo wrote nothing";
  ::kill(undo, SIGTERM);
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadBytes(files[2]), before[2]) << "the file in hand is finished";
  EXPECT_EQ(ReadBytes(files[1]), repaired[1]) << "no file after the signal";
  EXPECT_EQ(ReadBytes(files[0]), repaired[0]) << "no file after the signal";

  const ProgramResult again = Repair({"--undo", log_});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadBytes(files[i]), before[i]);
}

// Runs logging to one file at once: each record is one append, whole.
TEST_F(LogPosixTest, RunsLoggingAtOnceKeepTheirRecordsWhole) {
  constexpr int kEach = 1000;
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const int quiet = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(quiet, 0);
  std::vector<pid_t> runs;
  for (const char* batch : {"x", "y"}) {
    std::vector<std::string> line = {VORNAK_REPAIR, "--log", log_};
    for (int i = 0; i < kEach; ++i) {
      line.push_back(dir_.File(std::string(batch) + std::to_string(i) + ".avi"));
      WriteBytes(line.back(), image);
    }
    runs.push_back(SpawnProgram(line, quiet, 2));
    ASSERT_GT(runs.back(), 0);
  }
  for (const pid_t run : runs) EXPECT_EQ(WaitForExit(run), 0);
  ::close(quiet);
  const ProgramResult check = Repair({"--check", "--undo", log_});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 2 * kEach);
}

}  // namespace
}  // namespace vornak::testing
