// vornak-repair as a script sees it: its lines, its errors, its status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/label_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vornak::testing {
namespace {

ProgramResult Repair(std::vector<std::string> args, const std::string& directory = "") {
  args.insert(args.begin(), VORNAK_REPAIR);
  return RunProgram(args, directory);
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
  EXPECT_EQ(run.out, "Updated 1 DVSD->dvsd in " + one_ + "\nUpdated 2 DVSD->dvsd in " + two_ + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(two_).substr(188, 4), "dvsd");

  const ProgramResult again = Repair({"--verbose", one_, two_});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, "No DVSD label within reach in " + one_ +
                           "\nNo DVSD label within reach in " + two_ + "\n");
}

TEST_F(CliTest, FailuresGoToStandardErrorAndTheRunGoesOn) {
  const std::string missing = dir_.File("missing.avi");
  const ProgramResult run = Repair({missing, dir_.path().string(), one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "Updated 1 DVSD->dvsd in " + one_ + "\n");
  EXPECT_EQ(run.err, "vornak-repair: " + missing + ": No such file or directory\n" +
                         "vornak-repair: " + dir_.path().string() + ": Is a directory\n");
}

TEST_F(CliTest, CheckPredictsTheRepairAndChangesNothing) {
  const std::string before = ReadBytes(two_);
  ::chmod(two_.c_str(), 0444);  // a dry run needs no write access
  const ProgramResult check = Repair({"--check", two_, none_});
  ::chmod(two_.c_str(), 0644);
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n");
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(Repair({two_}).out, "Updated 2 DVSD->dvsd in " + two_ + "\n");
}

TEST_F(CliTest, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out_starts;
    const char* err_starts;
  };
  const std::vector<Case> cases = {
      {{}, 2, "", "vornak-repair: no files given\nUsage:"},
      {{"--frobnicate", "x.avi"}, 2, "", "vornak-repair: unknown option '--frobnicate'"},
      {{"--help"}, 0, "Usage: vornak-repair [OPTIONS] FILE...", ""},
      {{"--version"}, 0, "vornak-repair 1.0.0.1\n", ""},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.out.rfind(c.out_starts, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.err_starts, 0), 0u) << run.err;
  }
}

TEST_F(CliTest, DoubleDashEndsOptionsAndNamesKeepTheirBytes) {
  const std::string dash = "-n";  // would be --check without the "--"
  const std::string odd = "tape-\xff\xe9.avi";
  WriteBytes(dir_.File(dash), LabelImage(600, {{112, "DVSD"}}));
  WriteBytes(dir_.File(odd), LabelImage(600, {{112, "DVSD"}}));
  const ProgramResult run = Repair({"--", dash, odd}, dir_.path().string());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "Updated 1 DVSD->dvsd in " + dash + "\nUpdated 1 DVSD->dvsd in " + odd + "\n");
}

}  // namespace
}  // namespace vornak::testing
