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
// pass-through, as network storage does; sshfs over an OpenSSH server on
// the loopback, whose SFTP server resolves every path as an SMB server
// does), a folder swapped for a link to outside the tree after its listing
// and before its file's open would send the write outside: the file is
// left untouched and named, and nothing outside changes. The swap comes
// within the kernel's time for a cached name (a second), so the look must
// ask the storage itself.
TEST_F(RecursiveTest, AFolderSwappedOnStorageThatResolvesNamesLeadsNowhere) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0,
                 "a FUSE file system of the test's own takes root and /dev/fuse");
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  // Each mounts $source at $mount, with $keys a folder of the test's own,
  // and sets `unmount`; 99 when the storage could not be made.
  const struct {
    const char* name;
    std::string mount;
  } storages[] = {
      {"the FUSE pass-through",
       std::string("\"") + VORNAK_PATH_RESOLVING_FS +
           "\" \"$source\" \"$mount\" 0 -f 2>/dev/null &\n"
           "fs_pid=$!\n"
           "unmount() { fusermount3 -u \"$mount\" || fusermount -u \"$mount\"; wait $fs_pid; }\n"},
      // sshfs keeps names in a cache of its own unless told not to.
      {"sshfs",
       "ssh-keygen -q -t ed25519 -N '' -f \"$keys/host\" && "
       "ssh-keygen -q -t ed25519 -N '' -f \"$keys/client\" || exit 99\n"
       "cp \"$keys/client.pub\" \"$keys/authorized\"\n"
       // The server's own folder for its unprivileged part: made only if
       // missing, and gone with the test.
       "made_run=; [ -d /run/sshd ] || { mkdir /run/sshd && made_run=1; }\n"
       // A port of its own on the loopback: another is tried while one is taken.
       "started=\n"
       "for try in 1 2 3 4 5; do\n"
       "  port=$((20000 + ($$ + try * 4099) % 20000))\n"
       "  printf '%s\\n' 'ListenAddress 127.0.0.1' \"Port $port\" \"HostKey $keys/host\" "
       "\"AuthorizedKeysFile $keys/authorized\" \"PidFile $keys/sshd.pid\" 'StrictModes no' "
       "'UsePAM no' 'PasswordAuthentication no' 'PermitRootLogin prohibit-password' "
       "'Subsystem sftp internal-sftp' >\"$keys/sshd_config\"\n"
       "  /usr/sbin/sshd -f \"$keys/sshd_config\" -E \"$keys/sshd.log\" && { started=1; break; }\n"
       "done\n"
       "[ -n \"$started\" ] || "
       "{ cat \"$keys/sshd.log\" >&2; [ -z \"$made_run\" ] || rmdir /run/sshd; exit 99; }\n"
       "unmount() {\n"
       "  fusermount3 -u \"$mount\" || fusermount -u \"$mount\"\n"
       "  kill \"$(cat \"$keys/sshd.pid\")\"; [ -z \"$made_run\" ] || rmdir /run/sshd\n"
       "}\n"
       "sshfs -p $port \"$(id -un)@127.0.0.1:$source\" \"$mount\" -o \"IdentityFile=$keys/client\" "
       "-o StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,LogLevel=ERROR,dir_cache=no || "
       "{ cat \"$keys/sshd.log\" >&2; unmount; exit 99; }\n"},
  };
  for (const auto& storage : storages) {
    SCOPED_TRACE(storage.name);
    if (storage.name == std::string("sshfs")) {
      VORNAK_REQUIRE(::access("/usr/bin/sshfs", X_OK) == 0 && ::access("/usr/sbin/sshd", X_OK) == 0,
                     "sshfs over an OpenSSH server takes sshfs and openssh-server");
    }
    TempDir work;
    const fs::path source = work.path() / "source", mount = work.path() / "mnt",
                   outside = work.path() / "outside", keys = work.path() / "keys";
    for (const fs::path& folder : {source / "u" / "s", outside, mount, keys}) {
      fs::create_directories(folder);
    }
    const std::string image = LabelImage(600, {{112, "DVSD"}});
    WriteBytes((source / "u" / "s" / "w.avi").string(), image);
    WriteBytes((outside / "w.avi").string(), image);
    // The listing of u/s is held half a second; meanwhile u/s becomes a
    // link to outside.
    const std::string script =
        "source=$1 mount=$2 outside=$3 keys=$4 program=$5 trace=$4/trace\n" + storage.mount +
        "for i in $(seq 200); do mountpoint -q \"$mount\" && break; sleep 0.05; done\n"
        "mountpoint -q \"$mount\" || { unmount; exit 99; }\n"
        "strace -f -qq -o \"$trace\" -P \"$mount/u/s\" -e trace=getdents64 "
        "-e inject=getdents64:delay_exit=500000:when=1 -E ASAN_OPTIONS=detect_leaks=0 "
        "\"$program\" -r \"$mount/u\" &\n"
        "run=$!\n"
        "for i in $(seq 200); do grep -q DELAYED \"$trace\" 2>/dev/null && break; sleep 0.01; "
        "done\n"
        "grep -q DELAYED \"$trace\" || { kill $run; unmount; exit 98; }\n"
        "mv \"$source/u/s\" \"$source/u/s.moved\" && ln -s \"$outside\" \"$source/u/s\"\n"
        "wait $run; status=$?\n"
        "unmount; exit $status";
    const ProgramResult run =
        RunProgram({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, "sh", source.string(),
                    mount.string(), outside.string(), keys.string(), VORNAK_REPAIR});
    if (run.exit_status == 99) {
      SetupFailed(std::string(storage.name) + " was not mounted: " + run.err);
    }
    if (run.exit_status == 98) {
      SetupFailed(std::string("the listing was never seen held on ") + storage.name + ": " +
                  run.err + run.out);
    }
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "vornak-repair: " + (mount / "u" / "s" / "w.avi").string() +
                           ": changed during the walk: its folder is no longer the one listed; "
                           "left untouched\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes((outside / "w.avi").string()), image) << "the outside file is left alone";
    EXPECT_EQ(ReadBytes((source / "u" / "s.moved" / "w.avi").string()), image);
  }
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
