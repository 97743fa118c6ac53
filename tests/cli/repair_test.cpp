// Repairs as a script sees them, on every system: the lines, the errors
// named, the run that goes on.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(RepairTest, RepairsInTheOrderGivenAndPrintsOneLinePerChangedFile) {
  const ProgramResult run = Repair({one_, none_, two_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Updated(1, one_) + Updated(2, two_));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(two_).substr(188, 4), "dvsd");

  const ProgramResult again = Repair({"--verbose", one_, two_});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, "No DVSD label within reach in " + one_ +
                           ": its labels read dvsd already\nNo DVSD label within reach in " + two_ +
                           ": its labels read dvsd already\n");
}

TEST_F(RepairTest, EachFailureIsNamedOnStandardErrorAndTheRunGoesOn) {
  const std::string missing = dir_.File("missing.avi");
#ifdef _WIN32
  const std::string special = "NUL", device = "COM1";
#else
  const std::string special = dir_.File("pipe.avi"), device = "/dev/null";
  ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
#endif
  const std::string folder = dir_.path().string();
  const ProgramResult run = Repair({missing, folder, special, device, one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, one_));
  EXPECT_EQ(run.err, "vornak-repair: " + missing + ": No such file or directory\n" +
                         "vornak-repair: " + folder + ": Is a directory\n" +
                         "vornak-repair: " + special + ": not a regular file\n" +
                         "vornak-repair: " + device + ": not a regular file\n");
}

#ifdef _WIN32
// A player or an editor that lets others read its file, not write it: the
// file is looked at, and a repair that would write it fails with that
// reason, in the dry run as in the real one; a file with nothing to change
// is no failure. Named and walked alike.
TEST_F(RepairTest, AFileOthersMayOnlyReadIsLookedAtAndNamedOnlyIfItNeedsAWrite) {
  const std::vector<std::string> cases[] = {{"-p"}, {"--check"}, {"-r"}, {"--check", "-r"}};
  for (const std::vector<std::string>& options : cases) {
    SCOPED_TRACE(::testing::PrintToString(options));
    WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
    const std::string held_two = ReadBytes(two_), held_none = ReadBytes(none_);
    std::vector<HANDLE> held;
    for (const std::string& path : {two_, none_}) {
      held.push_back(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_NE(held.back(), INVALID_HANDLE_VALUE) << path;
    }
    std::vector<std::string> args = options;
    const bool walk = options.back() == "-r";
    if (walk) {
      args.push_back(dir_.path().string());
    } else {
      args.insert(args.end(), {two_, none_});
    }
    const ProgramResult run = Repair(args);
    for (HANDLE handle : held) CloseHandle(handle);
    EXPECT_EQ(run.exit_status, 1);
    const std::string one_line = (options.front() == "--check" ? "Would update 1 DVSD->dvsd in "
                                                               : "Updated 1 DVSD->dvsd in ") +
                                 one_ + "\n";
    EXPECT_EQ(run.out, walk ? one_line : "");
    EXPECT_EQ(run.err, "vornak-repair: " + two_ + ": another program holds it\n");
    EXPECT_EQ(ReadBytes(two_), held_two);
    EXPECT_EQ(ReadBytes(none_), held_none);
  }
}
#endif

}  // namespace
}  // namespace vornak::testing
