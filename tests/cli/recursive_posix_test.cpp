// The walk of -r on POSIX systems: a folder turned into a link mid-run,
// and every folder it cannot look into named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"

namespace vornak::testing {
namespace {

TEST_F(RecursiveTest, StaysInTheTreeWhenAFolderBecomesALinkMidRun) {
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  const fs::path tree = dir_.path() / "tree", outside = dir_.path() / "outside";
  fs::create_directories(tree / "b");
  fs::create_directories(outside);
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const std::string first = (tree / "b" / "1.avi").string();
  WriteBytes(first, image);
  WriteBytes((tree / "b" / "2.avi").string(), image);
  WriteBytes((outside / "2.avi").string(), image);

  // The first label write, in tree/b, is held two seconds; meanwhile
  // tree/b, which the walk holds open, becomes a link to the outside folder.
  TempDir logs;
  const Background run =
      SpawnWithFault(logs, "pwrite64:delay_exit=2000000:when=1", {"-r", tree.string()});
  ASSERT_GT(run.pid, 0);
  ASSERT_TRUE(WaitForRepairOf(first));
  fs::rename(tree / "b", dir_.path() / "b-moved");
  fs::create_directory_symlink(outside, tree / "b");
  EXPECT_EQ(WaitForExit(run.pid), 0);

  EXPECT_EQ(ReadBytes((outside / "2.avi").string()), image) << "the outside file is left alone";
  EXPECT_EQ(ReadBytes((dir_.path() / "b-moved" / "2.avi").string()).substr(112, 4), "dvsd")
      << "the file listed is the file repaired";
  EXPECT_EQ(ReadBytes(run.out), Updated(1, first) + Updated(1, (tree / "b" / "2.avi").string()));
  EXPECT_EQ(ReadBytes(run.err), "");
}

TEST_F(RecursiveTest, NamesEveryFolderItCannotLookInto) {
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  const fs::path tree = dir_.path() / "tree";
  fs::create_directories(tree / "shut");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const std::string open = (tree / "1.avi").string(), shut = (tree / "shut" / "2.avi").string();
  WriteBytes(open, image);
  WriteBytes(shut, image);
  const std::vector<std::string> calls = Trace("openat", {"-r", tree.string()});
  WriteBytes(open, image);
  WriteBytes(shut, image);

  struct Case {
    std::string fault;
    std::string reason;
  };
  // The root folder is read in two calls (its entries, then none); the
  // third reads the subfolder.
  const Case cases[] = {
      {"openat:error=EACCES:when=" + std::to_string(CallNumber(calls, "openat", "\"shut\"")),
       "Permission denied"},
      {"getdents64:error=EIO:when=3", "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const ProgramResult run = RepairWithFault(c.fault, {"-r", tree.string()});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, Updated(1, open));
    EXPECT_EQ(run.err, "vornak-repair: " + (tree / "shut").string() + ": " + c.reason + "\n");
    EXPECT_EQ(ReadBytes(shut), image);
    WriteBytes(open, image);
  }
}

}  // namespace
}  // namespace vornak::testing
