// The dry run on POSIX systems: the failures and refusals a repair would
// meet, foreseen, and its own words for what it found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/busy_program.h"
#include "cli/cli_fixture.h"
#include "cli/strace_run.h"
#include "support/inode_flags.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

TEST_F(CheckTest, MeetsTheFailureARepairWouldMeet) {
  const std::string before = ReadBytes(two_);
  ReadOnlyFile read_only(two_);
  VORNAK_REQUIRE(read_only.Effective(), "cannot make a file read-only here");
  const ProgramResult check = Repair({"--check", two_});
  const ProgramResult repair = Repair({two_});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_NE(check.err, "");
  EXPECT_EQ(check.err, repair.err);
  EXPECT_EQ(ReadBytes(two_), before);
}

TEST_F(CheckTest, ForeseesRefusalsThatPermissionsDoNotShow) {
  // An append-only file takes no write in place; a program's own file
  // cannot be written while it runs.
  const std::string before = ReadBytes(two_);
  VORNAK_REQUIRE(SetInodeFlag(two_, FS_APPEND_FL, true),
                 "cannot set the append-only attribute here");
  const ProgramResult check_appended = Repair({"--check", two_});
  const ProgramResult repair_appended = Repair({two_});
  ASSERT_TRUE(SetInodeFlag(two_, FS_APPEND_FL, false));
  EXPECT_EQ(check_appended.err, "vornak-repair: " + two_ + ": Operation not permitted\n");
  EXPECT_EQ(check_appended.err, repair_appended.err);
  EXPECT_EQ(check_appended.exit_status, 1);
  EXPECT_EQ(repair_appended.exit_status, 1);
  EXPECT_EQ(ReadBytes(two_), before);

  const std::string program = dir_.File("busy");
  ProgramResult check_busy, repair_busy;
  std::string image;
  {
    const BusyProgram busy(program);
    image = busy.image();
    check_busy = Repair({"--check", program});
    repair_busy = Repair({program});
  }
  EXPECT_EQ(check_busy.err, "vornak-repair: " + program + ": Text file busy\n");
  EXPECT_EQ(check_busy.err, repair_busy.err);
  EXPECT_EQ(check_busy.exit_status, 1);
  EXPECT_EQ(repair_busy.exit_status, 1);
  EXPECT_EQ(ReadBytes(program), image);
}

TEST_F(CheckTest, OfAFileNamedTwiceForeseesTheSecondVisit) {
  const std::string hard = dir_.File("hard.avi"), soft = dir_.File("soft.avi");
  ASSERT_EQ(::link(two_.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(two_.c_str(), soft.c_str()), 0);
  const std::vector<std::string> args = {"-v", two_, two_, hard, soft};
  std::vector<std::string> check_args = args;
  check_args.insert(check_args.begin(), "--check");

  const ProgramResult check = Repair(check_args);
  // Met again, the file reads as the first visit left it.
  const auto nothing = [](const std::string& path) {
    return "No DVSD label within reach in " + path + ": its labels read dvsd already\n";
  };
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n" + nothing(two_) +
                           nothing(hard) + nothing(soft));
  const ProgramResult repair = Repair(args);
  EXPECT_EQ(repair.out, Updated(2, two_) + nothing(two_) + nothing(hard) + nothing(soft));
}

TEST_F(CheckTest, ADryRunSpeaksOfWhatItFoundNotOfWhatItWrote) {
  VORNAK_REQUIRE_STRACE();
  // A chain of labels past the first read: the read that follows it fails.
  std::vector<Planted> labels;
  for (std::size_t at = 1000; at <= 6000; at += 1000) labels.push_back({at, "DVSD"});
  const std::string chain = dir_.File("chain.avi");
  WriteBytes(chain, LabelImage(9000, labels));
  // The last read a run makes is the file's second.
  const int reads = CallsMade("pread64", {chain});
  ASSERT_GT(reads, 1);
  const std::string fault = "pread64:error=EIO:when=" + std::to_string(reads);
  const ProgramResult check = RepairWithFault(fault, {"--check", chain});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.err, "vornak-repair: " + chain +
                           ": read error: Input/output error after 4 DVSD->dvsd found\n");
  const ProgramResult repair = RepairWithFault(fault, {chain});
  EXPECT_EQ(repair.err, "vornak-repair: " + chain +
                            ": read error: Input/output error after 4 DVSD->dvsd written\n");
}

// A FIFO named as the log is refused by the dry run as by the real run,
// without an open that would wait for a writer.
TEST_F(CheckTest, RefusesAFifoAsTheLogWithoutOpeningIt) {
  const std::string fifo = (dir_.path() / "log.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const ProgramResult check = Repair({"--check", "--log", fifo, two_});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.err, "vornak-repair: " + fifo +
                           ": cannot open the change log: a FIFO, not a regular file\n");
  EXPECT_EQ(Repair({"--log", fifo, two_}).err, check.err);
}

}  // namespace
}  // namespace vornak::testing
