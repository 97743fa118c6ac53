// The dry run (--check), on every system: the repair foretold, nothing
// changed.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vornak::testing
