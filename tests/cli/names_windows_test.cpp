// Names that a full Windows path would change: a name ending in a dot or a
// space loses it, and a device's name (CON.avi, COM1.avi...) becomes the
// device. A walk lists and opens such files through their folder; the
// change log records them by their exact names, and the undo opens that
// very file through its folder again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(NamesTest, AWalkedFileIsLoggedAndUndoneByItsExactName) {
  const std::string tree = dir_.File("tdot");
  const std::string verbatim = "\\\\?\\" + tree + "\\";
  std::filesystem::create_directory(tree);
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const std::vector<std::string> names = {"clip.avi.", "b.avi ",    "CON.avi",   "COM1.avi",
                                          "nul.avi",   "lpt9 .avi", "conin$.avi"};
  // The folder's own clean-up names its files by full paths, which lead
  // to the devices: these go first, by their verbatim names.
  struct RemovedFirst {
    const std::string& folder;
    const std::vector<std::string>& names;
    ~RemovedFirst() {
      std::error_code ignored;
      for (const std::string& name : names) std::filesystem::remove(folder + name, ignored);
      std::filesystem::remove(folder + "clip.avi", ignored);
    }
  } removed_first{verbatim, names};
  TempDir logs;
  const std::string log = logs.File("changes.jsonl");
  for (const std::string& name : names) WriteBytes(verbatim + name, image);
  // The walk takes the device names; patterns list the names that end in
  // a dot or a space, which no .avi pattern of a walk matches.
  const ProgramResult repair =
      Repair({"--log=" + log, "-r", tree, tree + "\\clip.avi*", tree + "\\b.avi*"});
  ASSERT_EQ(repair.exit_status, 0) << repair.err;
  const std::string repaired = ReadBytes(verbatim + "clip.avi.");
  ASSERT_NE(repaired, image);
  // The look-alike that a stripped name would lead to, made since, with
  // the bytes of the repaired file.
  WriteBytes(verbatim + "clip.avi", repaired);

  const ProgramResult undo = Repair({"--undo=" + log});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  for (const std::string& name : names) EXPECT_EQ(ReadBytes(verbatim + name), image) << name;
  EXPECT_EQ(ReadBytes(verbatim + "clip.avi"), repaired) << "the look-alike is left alone";
}

}  // namespace
}  // namespace vornak::testing
