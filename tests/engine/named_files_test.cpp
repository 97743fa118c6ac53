// What a named file or folder hands on to a front end, on every system:
// the names, in order, how each is opened, and how a walk ends.
#include "engine/named_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_repair.h"
#include "names/path_rules.h"
#include "support/label_fixture.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// One image serves the .avi files of the fixture: 600 bytes with the old label at offset 112. A
// file that must stay untouched can be compared with it whole.
const std::string kImage = LabelImage(600, {{112, "DVSD"}});

// The file callback adds to files, relative and repaired in one go, so the same index in the three
// means the same file.
struct Met {
  std::vector<std::string> files;     // as named
  std::vector<std::string> relative;  // below the walked folder; "" when named
  std::vector<RepairStatus> repaired;
  std::vector<WalkProblem> problems;
  NamedFilesEnd end = NamedFilesEnd::kDone;
  int folders = 0;
};

// Visits the name with each callback recording into met, which they hold by reference. The files
// are really repaired on disk. A stop_after below 0 means the visit is never asked to stop.
Met Visit(const std::string& name, bool walk_folders, int stop_after = -1) {
  Met met;
  NamedFilesVisitor visitor;
  visitor.folder = [&] { ++met.folders; };
  visitor.file = [&](const NamedFile& file) {
    met.files.push_back(file.path);
    met.relative.push_back(file.root != nullptr ? file.relative : "");
    // Each is handed on ready to open, as it was reached.
    met.repaired.push_back(RepairOpenedFile(file.Open(), {}).status);
  };
  visitor.problem = [&](const WalkProblem& problem) { met.problems.push_back(problem); };
  visitor.stop = [&] {
    // Counts the files already handed on: with stop_after 1 the answer turns true once the first
    // is recorded, so a second is not opened.
    return stop_after >= 0 && static_cast<int>(met.files.size()) >= stop_after;
  };
  met.end = VisitNamedFiles(name, walk_folders, visitor);
  return met;
}

class NamedFilesTest : public ::testing::Test {
 protected:
  // Runs before each test on a TempDir of its own, so no test sees files another has repaired. The
  // .txt files are there to be passed over, and one name ends in .AVI so that the match has to
  // ignore case.
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "tape" / "b");
    std::filesystem::create_directories(dir_.path() / "empty" / "sub");
    WriteBytes(dir_.File("clip.avi"), kImage);
    WriteBytes(Path("tape/a.AVI"), kImage);
    WriteBytes(Path("tape/b/c.avi"), kImage);
    WriteBytes(Path("tape/notes.txt"), "not a capture");
    WriteBytes(Path("empty/sub/notes.txt"), "not a capture");
  }
  std::string Path(std::string relative) const {
    // The walk joins names with the system's separator, so expected paths need it too: on Windows
    // tape/b/c.avi becomes tape\b\c.avi below the directory.
    for (char& c : relative) c = c == '/' ? kPathSeparator : c;
    return dir_.File(relative);
  }
  TempDir dir_;
};

TEST_F(NamedFilesTest, AFileIsItselfAndAFolderIsTheAviFilesOfItsWalk) {
  const Met file = Visit(Path("clip.avi"), true);
  EXPECT_EQ(file.files, std::vector<std::string>{Path("clip.avi")});
  EXPECT_EQ(file.relative, std::vector<std::string>{""});
  EXPECT_EQ(file.folders, 0);
  EXPECT_EQ(file.end, NamedFilesEnd::kDone);
  EXPECT_EQ(file.repaired, std::vector<RepairStatus>{RepairStatus::kRepaired});

  const Met tape = Visit(Path("tape"), true);
  EXPECT_EQ(tape.files, (std::vector<std::string>{Path("tape/a.AVI"), Path("tape/b/c.avi")}));
  EXPECT_EQ(tape.relative, (std::vector<std::string>{"a.AVI", JoinPath("b", "c.avi")}));
  // Only the named folder is counted; the subfolder b is walked without adding to it.
  EXPECT_EQ(tape.folders, 1);
  EXPECT_TRUE(tape.problems.empty());
  EXPECT_EQ(tape.end, NamedFilesEnd::kDone);
  EXPECT_EQ(tape.repaired, std::vector<RepairStatus>(2, RepairStatus::kRepaired));
  EXPECT_EQ(ReadBytes(Path("tape/notes.txt")), "not a capture");
}

TEST_F(NamedFilesTest, AWalkEndsAsItWent) {
  // A text file in a subfolder is all there is, so the walk hands nothing on, and that end is kept
  // apart from kDone.
  EXPECT_EQ(Visit(Path("empty"), true).end, NamedFilesEnd::kFolderWithoutFiles);
  const Met stopped = Visit(Path("tape"), true, 1);
  EXPECT_EQ(stopped.end, NamedFilesEnd::kStopped);
  EXPECT_EQ(stopped.files, std::vector<std::string>{Path("tape/a.AVI")});
  EXPECT_EQ(ReadBytes(Path("tape/b/c.avi")), kImage) << "nothing after the stop";

  const Met missing = Visit(Path("gone"), true);
  EXPECT_TRUE(missing.problems.empty()) << "a missing name is a file the repair refuses";
  EXPECT_EQ(missing.files, std::vector<std::string>{Path("gone")});
  EXPECT_EQ(missing.repaired, std::vector<RepairStatus>{RepairStatus::kOpenFailed});
}

TEST_F(NamedFilesTest, WithoutWalkingAFolderIsHandedOnAsAFile) {
  Met met;
  NamedFilesVisitor visitor;
  // Asked not to walk, the visit hands on the folder itself without a root, and it is the repair
  // that refuses it.
  visitor.file = [&](const NamedFile& file) {
    met.files.push_back(file.path);
    EXPECT_EQ(file.root, nullptr);
    EXPECT_EQ(RepairOpenedFile(file.Open(), {}).status, RepairStatus::kNotRegularFile);
  };
  EXPECT_EQ(VisitNamedFiles(Path("tape"), false, visitor), NamedFilesEnd::kDone);
  EXPECT_EQ(met.files, std::vector<std::string>{Path("tape")});
  EXPECT_EQ(ReadBytes(Path("tape/a.AVI")), kImage);
}

TEST_F(NamedFilesTest, AFolderHoldsWhatLiesAnywhereBelowIt) {
  struct Case {
    const char* folder;
    const char* path;
    bool holds;
  };
  // The folder must exist as a folder, but the path need not exist: tape/b/log.avi is never
  // written and still counts, while clip.avi is a file and gone is missing, so neither holds
  // anything.
  for (const Case& c : {Case{"tape", "tape/a.AVI", true}, Case{"tape", "tape/b/log.avi", true},
                        Case{"tape/b", "tape/a.AVI", false}, Case{"empty", "tape/a.AVI", false},
                        Case{"clip.avi", "clip.avi", false}, Case{"gone", "gone/x.avi", false}}) {
    SCOPED_TRACE(std::string(c.folder) + " holds " + c.path);
    EXPECT_EQ(FolderHolds(Path(c.folder), Path(c.path)), c.holds);
  }
}

}  // namespace
}  // namespace vornak
