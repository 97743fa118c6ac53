// The walk of a folder for -r and dropped folders on Windows: each folder
// is held open while it is walked, and what lies in it is opened through
// that handle, so nothing can swap a folder of the tree for a link or
// junction to somewhere else halfway through.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "engine/avi_folder.h"
#include "engine/file_repair.h"
#include "names/utf16.h"
#include "support/label_fixture.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

const std::string kImage = LabelImage(600, {{112, "DVSD"}});

TEST(FolderWalk, AFolderBeingWalkedCannotBeSwappedForALinkOutOfTheTree) {
  TempDir dir;
  const fs::path tree = dir.path() / "tree", outside = dir.path() / "outside";
  fs::create_directories(tree / "b");
  fs::create_directories(outside);
  WriteBytes((tree / "a.avi").string(), kImage);
  WriteBytes((tree / "b" / "clip.avi").string(), kImage);
  WriteBytes((outside / "clip.avi").string(), kImage);

  const OpenedFolder root = OpenFolder(tree.string().c_str());
  ASSERT_NE(root.folder, nullptr);
  bool renamed = false;
  std::vector<std::string> repaired;
  AviWalkVisitor visitor;
  visitor.file = [&](const PlatformFolder& holder, const std::string& name,
                     const std::string& relative) {
    if (relative == "b\\clip.avi") {
      // Someone who may write the tree aims "b" elsewhere while the walk
      // is inside it.
      renamed = MoveFileExW(Utf16((tree / "b").string()).c_str(),
                            Utf16((dir.path() / "moved").string()).c_str(), 0) != 0;
      if (renamed) {
        CreateSymbolicLinkW(Utf16((tree / "b").string()).c_str(), Utf16(outside.string()).c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY);
      }
    }
    const RepairOutcome outcome =
        RepairOpenedFile(OpenRegularFileIn(holder, name), {.progress = nullptr});
    if (outcome.status == RepairStatus::kRepaired) repaired.push_back(relative);
  };
  WalkAviFiles(*root.folder, visitor);

  EXPECT_FALSE(renamed) << "a folder the walk holds was renamed";
  EXPECT_EQ(repaired, (std::vector<std::string>{"a.avi", "b\\clip.avi"}));
  EXPECT_EQ(ReadBytes((outside / "clip.avi").string()), kImage) << "the walk left its tree";
  const fs::path held = renamed ? dir.path() / "moved" : tree / "b";
  EXPECT_EQ(ReadBytes((held / "clip.avi").string()).substr(112, 4), "dvsd");
}

}  // namespace
}  // namespace vornak
