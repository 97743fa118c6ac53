// The dry run (--check), on every system: the repair foretold, nothing
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(CheckTest, PredictsTheRepairAndChangesNothing) {
  const std::string before = ReadBytes(two_);
  const ProgramResult check = Repair({"--check", two_, none_});
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(Repair({two_}).out, Updated(2, two_));
}

// A file named and then met again by a walk is one file to the dry run, as
// to the repair: its identity is the same whichever way it was reached.
TEST_F(CheckTest, KnowsAFileNamedAndWalkedAsOne) {
  const std::vector<std::string> args = {two_, "-r", dir_.path().string()};
  std::vector<std::string> check_args = {"--check"};
  check_args.insert(check_args.end(), args.begin(), args.end());
  const ProgramResult check = Repair(check_args);
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\nWould update 1 DVSD->dvsd in " +
                           one_ + "\n");
  const ProgramResult repair = Repair(args);
  EXPECT_EQ(repair.out, Updated(2, two_) + Updated(1, one_));
}

// A log the real run would refuse is refused by the dry run in the same
// words and with the same status, and the dry run makes no log.
TEST_F(CheckTest, RehearsesTheChangeLog) {
  const std::string missing_folder = (dir_.path() / "no" / "such" / "log.jsonl").string();
  const std::string new_log = (dir_.path() / "new.jsonl").string();
  struct Case {
    std::string log;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {missing_folder, {two_}},
      {one_, {two_}},                        // a capture named as the log
      {dir_.path().string(), {two_}},        // a folder
      {one_, {"-r", dir_.path().string()}},  // the log among the files of a walk
  };
  const std::string before = ReadBytes(one_) + ReadBytes(two_);
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.log);
    std::vector<std::string> args = {"--log", refused.log};
    args.insert(args.end(), refused.files.begin(), refused.files.end());
    std::vector<std::string> check_args = args;
    check_args.insert(check_args.begin(), "--check");
    const ProgramResult check = Repair(check_args);
    const ProgramResult real = Repair(args);
    EXPECT_EQ(real.exit_status, 1);
    EXPECT_NE(real.err, "");
    EXPECT_EQ(check.exit_status, real.exit_status);
    EXPECT_EQ(check.err, real.err);
    EXPECT_EQ(check.out, "");
  }
  EXPECT_EQ(ReadBytes(one_) + ReadBytes(two_), before);
  const ProgramResult check = Repair({"--check", "--log", new_log, two_});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_FALSE(std::filesystem::exists(new_log));
}

}  // namespace
}  // namespace vornak::testing
