// Files repaired side by side (-j): the same lines in the same order, the
// same exit status and the same change-log records as one at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/setup_failure.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

// A tree with something of every outcome among its captures: files with one
// and two labels, files with none, a file cut before its label, and a
// folder named like a capture.
void MakeTree(const fs::path& tree) {
  fs::remove_all(tree);
  for (const char* folder : {"a", "b", "b/deeper", "c"}) fs::create_directories(tree / folder);
  for (int i = 0; i < 12; ++i) {
    const std::string number = std::to_string(10 + i);
    WriteBytes((tree / "a" / ("two-" + number + ".avi")).string(),
               LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
    WriteBytes((tree / "b" / ("none-" + number + ".avi")).string(),
               LabelImage(600, {{300, "dvsd"}}));
    WriteBytes((tree / "b/deeper" / ("one-" + number + ".avi")).string(),
               LabelImage(600, {{300, "DVSD"}}));
  }
  WriteBytes((tree / "c" / "cut.avi").string(), "RIFF");
  fs::create_directories(tree / "c" / "folder.avi");
}

// A log's records less what differs from one making of the tree to the
// next: the dates and the files' numbers on their disk.
std::string Records(const std::string& log) {
  static const std::regex kVaries(
      R"re("(modified|modified_after|time|device|inode|volume_serial|file_id)":("[^"]*"|[0-9]+),?)re");
  return std::regex_replace(ReadBytes(log), kVaries, "");
}

struct TreeRun {
  ProgramResult result;
  std::string records;
};

// The run of `args` over a new making of the tree, one at a time or `jobs`.
TreeRun RunOverTree(const TempDir& dir, const std::string& jobs, std::vector<std::string> args) {
  MakeTree(dir.path() / "tree");
  const std::string log = dir.File("changes.jsonl");
  fs::remove(log);
  args.insert(args.begin(), {"-j", jobs, "-v", "--log=" + log});
  ProgramResult result = Repair(args, dir.path().string());
  // A dry run makes no log.
  return {std::move(result), fs::exists(log) ? Records(log) : ""};
}

// The dry run, side by side too, foretells the same lines.
TEST_F(RepairTest, SideBySideTheOutputAndTheLogAreAsOneAtATime) {
  const std::string tree = "tree";
  const std::string two = (fs::path(tree) / "a" / "two-10.avi").string();
  const std::string one = (fs::path(tree) / "b" / "deeper" / "one-11.avi").string();
  const std::string missing = (fs::path(tree) / "gone.avi").string();
  const std::string folder = (fs::path(tree) / "c" / "folder.avi").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
  } kCases[] = {
      {"a walked tree", {"-r", tree}},
      // A file named twice is repaired once, then has nothing to change.
      {"named files, one twice, one missing, a folder",
       {two, one, missing, two, folder, one, (fs::path(tree) / "c" / "cut.avi").string()}},
  };
  for (const auto& c : kCases) {
    const TreeRun alone = RunOverTree(dir_, "1", c.args);
    const TreeRun side_by_side = RunOverTree(dir_, "8", c.args);
    EXPECT_EQ(side_by_side.result.out, alone.result.out) << c.what;
    EXPECT_EQ(side_by_side.result.err, alone.result.err) << c.what;
    EXPECT_EQ(side_by_side.result.exit_status, alone.result.exit_status) << c.what;
    EXPECT_EQ(side_by_side.records, alone.records) << c.what;
    EXPECT_NE(alone.result.out.find(Updated(2, two)), std::string::npos) << c.what;
    EXPECT_FALSE(alone.records.empty()) << c.what;

    // The dry run side by side foretells it line for line, as one at a time.
    std::vector<std::string> check = c.args;
    check.insert(check.begin(), "--check");
    const TreeRun foretold = RunOverTree(dir_, "8", check);
    EXPECT_EQ(foretold.result.out,
              std::regex_replace(alone.result.out, std::regex("(^|\n)Updated "), "$1Would update "))
        << c.what;
    EXPECT_EQ(foretold.result.err, alone.result.err) << c.what;
    EXPECT_EQ(foretold.result.exit_status, alone.result.exit_status) << c.what;
    EXPECT_EQ(RunOverTree(dir_, "1", check).result.out, foretold.result.out) << c.what;
  }
}

// The undo takes -j as the repair does: the same lines in the same order
// and the same bytes back as one at a time, each file going back through
// its two records (a repair, its undo and a second repair) in turn.
TEST_F(RepairTest, SideBySideTheUndoIsAsOneAtATime) {
  const fs::path tree = dir_.path() / "tree";
  const std::string log = dir_.File("changes.jsonl");
  const auto undo_with = [&](const std::string& jobs) {
    MakeTree(tree);
    fs::remove(log);
    for (const char* step : {"repair", "undo", "repair"}) {
      const ProgramResult run = std::string(step) == "undo"
                                    ? Repair({"--undo=" + log})
                                    : Repair({"--log=" + log, "-r", tree.string()});
      if (run.out.empty()) SetupFailed(std::string("the ") + step + " changed nothing: " + run.err);
    }
    const ProgramResult undo = Repair({"-j", jobs, "-v", "--undo=" + log});
    std::string bytes;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
      if (entry.is_regular_file())
        bytes += entry.path().string() + ReadBytes(entry.path().string());
    }
    return std::make_pair(undo, bytes);
  };
  const auto [alone, alone_bytes] = undo_with("1");
  const auto [side_by_side, side_by_side_bytes] = undo_with("8");
  EXPECT_EQ(side_by_side.out, alone.out);
  EXPECT_EQ(side_by_side.err, alone.err);
  EXPECT_EQ(side_by_side.exit_status, alone.exit_status);
  EXPECT_EQ(side_by_side_bytes, alone_bytes);
  EXPECT_NE(alone.out.find("Restored 2 dvsd->DVSD in"), std::string::npos) << alone.out;
  EXPECT_NE(alone.out.find("Nothing to restore in"), std::string::npos) << alone.out;
}

TEST_F(OptionsTest, JobsTakeAWholeNumberFromOneToSixtyFour) {
  for (const char* jobs : {"1", "8", "64"}) {
    EXPECT_EQ(Repair({"-j", jobs, two_}).exit_status, 0) << jobs;
    EXPECT_EQ(Repair({std::string("--jobs=") + jobs, one_}).exit_status, 0) << jobs;
  }
  for (const char* jobs : {"0", "65", "-1", "8x", "", "1000", "eight"}) {
    const ProgramResult run = Repair({"-j", jobs, none_});
    EXPECT_EQ(run.exit_status, 2) << jobs;
    EXPECT_EQ(run.err, std::string("vornak-repair: invalid number of jobs: '") + jobs +
                           "' (1 to 64)\nTry 'vornak-repair --help' for more information.\n")
        << jobs;
  }
  EXPECT_EQ(Repair({none_, "-j"}).err,
            "vornak-repair: option requires an argument -- 'j'\n"
            "Try 'vornak-repair --help' for more information.\n");
}

}  // namespace
}  // namespace vornak::testing
