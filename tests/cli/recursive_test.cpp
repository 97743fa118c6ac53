// The walk of -r, on every system: the AVI files below each folder, in
// sorted order, and a word for a folder with none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vornak::testing {
namespace {

TEST_F(RecursiveTest, AVerboseWalkSaysWhenAFolderHoldsNoAviFile) {
  const std::filesystem::path folder = dir_.path() / "notes";
  std::filesystem::create_directories(folder / "empty");
  WriteBytes((folder / "clip.mov").string(), LabelImage(600, {{112, "DVSD"}}));
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-rv", folder.string()}, "No AVI file in " + folder.string() + "\n"},
      {{"--check", "-rv", folder.string()}, "No AVI file in " + folder.string() + "\n"},
      {{"-r", folder.string()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult run = Repair(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, c.out);
  }
  // A folder that holds one says what it found instead.
  const ProgramResult found = Repair({"--check", "-rv", dir_.path().string()});
  EXPECT_EQ(found.out.find("No AVI file"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("Would update 2 DVSD->dvsd"), std::string::npos) << found.out;
}

TEST_F(RecursiveTest, RepairsTheAviFilesOfAFolderInSortedOrder) {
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
  // Links out of the tree and round in a circle; on Windows they are
  // reparse points, which the walk skips the same way.
  const auto link = [](const fs::path& target, const fs::path& at) {
#ifdef _WIN32
    return CreateSymbolicLinkA(at.string().c_str(), target.string().c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
#else
    std::error_code error;
    fs::create_directory_symlink(target, at, error);
    return !error;
#endif
  };
  ASSERT_TRUE(link(dir_.path() / "elsewhere", root / "linked"));
  ASSERT_TRUE(link(root, root / "b-sub" / "loop"));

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
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vornak::testing
