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

// On storage that resolves each name by its path itself (a FUSE
// pass-through, as network storage does), a folder swapped for a link to
// outside the tree after its listing and before its file's open would send
// the write outside: the file is left untouched and named, and nothing
// outside changes.
TEST_F(RecursiveTest, AFolderSwappedOnStorageThatResolvesNamesLeadsNowhere) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0,
                 "a FUSE file system of the test's own takes root and /dev/fuse");
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  const fs::path source = dir_.path() / "source", mount = dir_.path() / "mnt",
                 outside = dir_.path() / "outside";
  fs::create_directories(source / "u" / "s");
  fs::create_directories(outside);
  fs::create_directories(mount);
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes((source / "u" / "s" / "w.avi").string(), image);
  WriteBytes((outside / "w.avi").string(), image);
  TempDir traces;
  // The listing of u/s is held; meanwhile u/s becomes a link to outside.
  const std::string script =
      "fs=$1 source=$2 mount=$3 outside=$4 trace=$5 program=$6\n"
      "\"$fs\" \"$source\" \"$mount\" 0 -f 2>/dev/null &\n"
      "fs_pid=$!\n"
      "for i in $(seq 200); do mountpoint -q \"$mount\" && break; sleep 0.05; done\n"
      "mountpoint -q \"$mount\" || exit 99\n"
      "strace -f -qq -o \"$trace\" -P \"$mount/u/s\" -e trace=getdents64 "
      "-e inject=getdents64:delay_exit=1500000:when=1 -E ASAN_OPTIONS=detect_leaks=0 "
      "\"$program\" -r \"$mount/u\" &\n"
      "run=$!\n"
      "for i in $(seq 200); do grep -q DELAYED \"$trace\" 2>/dev/null && break; sleep 0.05; done\n"
      "grep -q DELAYED \"$trace\" || { kill $run; exit 98; }\n"
      "mv \"$source/u/s\" \"$source/u/s.moved\" && ln -s \"$outside\" \"$source/u/s\"\n"
      "wait $run; status=$?\n"
      "fusermount3 -u \"$mount\" || fusermount -u \"$mount\"; wait $fs_pid; exit $status";
  const ProgramResult run = RunProgram({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, "sh",
                                        VORNAK_PATH_RESOLVING_FS, source.string(), mount.string(),
                                        outside.string(), traces.File("trace"), VORNAK_REPAIR});
  if (run.exit_status == 99) SetupFailed("the file system was not mounted: " + run.err);
  if (run.exit_status == 98) SetupFailed("the listing was never seen held: " + run.err);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: " + (mount / "u" / "s" / "w.avi").string() +
                         ": changed during the walk: its folder is no longer the one listed; "
                         "left untouched\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes((outside / "w.avi").string()), image) << "the outside file is left alone";
  EXPECT_EQ(ReadBytes((source / "u" / "s.moved" / "w.avi").string()), image);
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
