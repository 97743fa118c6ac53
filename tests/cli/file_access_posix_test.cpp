// How vornak-repair reaches files on Linux: what it opens for writing and
// when, kernel pseudo-files, a system without /proc, times that a file
// system will not keep, memory that runs out, and the calls a file costs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "cli/busy_program.h"
#include "cli/cli_fixture.h"
#include "cli/strace_run.h"
#include "cli/sysfs_mirror.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

// The openat calls of a run that asked for writing.
std::vector<std::string> WritingOpens(const std::vector<std::string>& args) {
  std::vector<std::string> writing;
  for (const std::string& call : Trace("openat", args)) {
    if (call.find("O_RDWR") != std::string::npos || call.find("O_WRONLY") != std::string::npos)
      writing.push_back(call);
  }
  return writing;
}

TEST_F(FileAccessTest, KernelPseudoFilesAreRefusedAndNeverOpened) {
  // sysfs and cgroup files claim a size and no blocks; procfs ones claim 0.
  std::vector<std::string> files;
  for (const char* path : {"/sys/kernel/address_bits", "/sys/kernel/uevent_seqnum",
                           "/sys/fs/cgroup/cgroup.controllers", "/proc/self/comm"}) {
    if (::access(path, R_OK) == 0) files.push_back(path);
  }
  VORNAK_REQUIRE(!files.empty(), "no kernel pseudo-file to read here");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    for (const char* mode : {"--check", "-v"}) {
      const ProgramResult run = Repair({mode, file});
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "vornak-repair: " + file +
                             ": not a file on a disk (a kernel pseudo file system: a write "
                             "would replace its value)\n");
    }
    // Looked at through an O_PATH descriptor only, which runs no open of
    // the file system's own.
    if (StraceWorks() || UnderCi()) {
      for (const std::string& call : Trace("openat,open", {file}, 1)) {
        if (call.find(file) != std::string::npos) {
          EXPECT_NE(call.find("O_PATH"), std::string::npos) << call;
        }
      }
    }
  }
}

// A pseudo-file seen through a FUSE pass-through: the type check sees only
// FUSE, and the file claims a page while it yields one line.
TEST_F(FileAccessTest, APseudoFileThroughAFuseMirrorIsLeftAlone) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror of sysfs takes root and bindfs");
  const SysfsMirror sysfs(dir_);
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const std::string kept = dir_.File(std::string("alias") + mode);
    const ProgramResult run = sysfs.Run("xDVSDx", kept, {VORNAK_REPAIR, mode, sysfs.Alias()});
    ASSERT_NE(run.exit_status, 99) << "the mirror was not made: " << run.err;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vornak-repair: " + sysfs.Alias() +
                           ": its reads end before its size (cut short meanwhile, or not a file "
                           "on a disk); left alone\n");
    EXPECT_EQ(ReadBytes(kept), "xDVSDx\n") << "the alias as written";
  }
}

// A capture still being written: empty when looked at, it holds bytes by
// its first read. That is a file that changed, not a pseudo-file.
TEST_F(FileAccessTest, AFileEmptyWhenOpenedThatGrowsIsNamedAsChanged) {
  VORNAK_REQUIRE_STRACE();
  const std::string growing = dir_.File("growing.avi");
  WriteBytes(growing, "");
  TempDir logs;
  const std::string trace = logs.File("trace");
  // Held once the size is read, while the file is written to.
  const std::vector<std::string> line =
      UnderStrace(trace, "newfstatat,fstat,statx",
                  "newfstatat,fstat,statx:delay_exit=2000000:when=1", {growing}, growing);
  const int out = ::open(logs.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const pid_t run = SpawnProgram(line, out, out);
  ::close(out);
  // stat's st_size, statx's stx_size.
  ASSERT_TRUE(WaitForTraceLine(trace, "_size=0")) << "the file's size was not read";
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes(growing, image);
  EXPECT_EQ(WaitForExit(run), 1);
  EXPECT_EQ(ReadBytes(logs.File("out")),
            "vornak-repair: " + growing + ": changed while it was being repaired; left alone\n");
  EXPECT_EQ(ReadBytes(growing), image);
}

TEST_F(FileAccessTest, ADryRunAndAFileLeftAsItWasAreNeverOpenedForWriting) {
  VORNAK_REQUIRE_STRACE();
  EXPECT_EQ(WritingOpens({"--check", "-r", dir_.path().string()}), std::vector<std::string>{});
  EXPECT_EQ(WritingOpens({"-v", none_}), std::vector<std::string>{});
  // A file with labels is opened for writing once, when the first is found.
  EXPECT_EQ(WritingOpens({two_}).size(), 1u);
  EXPECT_EQ(ReadBytes(two_).substr(112, 4), "dvsd");
  EXPECT_EQ(WritingOpens({"-v", two_}), std::vector<std::string>{});
}

TEST_F(FileAccessTest, AFileThatMayNotBeWrittenFailsOnlyWhenItWouldChange) {
  const std::string before = ReadBytes(two_);
  ReadOnlyFile locked(two_), repaired(none_);
  VORNAK_REQUIRE(locked.Effective(), "cannot make a file read-only here");
  // The dry run foresees the refusal by asking the system, and says what
  // the repair says; a file with nothing to change is never opened for
  // writing, so being read-only does it no harm.
  const ProgramResult check = Repair({"--check", two_});
  const ProgramResult repair = Repair({two_});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(repair.exit_status, 1);
  EXPECT_NE(repair.err, "");
  EXPECT_EQ(check.err, repair.err);
  EXPECT_EQ(ReadBytes(two_), before);
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const ProgramResult run = Repair({mode, none_});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(FileAccessTest, AModificationTimeTheFileSystemDidNotKeepIsAFailure) {
  VORNAK_REQUIRE_STRACE();
  const timespec captured{1'000'000'000, 0};
  const timespec times[2] = {captured, captured};
  ASSERT_EQ(::utimensat(AT_FDCWD, one_.c_str(), times, 0), 0);
  // exFAT and bindfs through FUSE answer success and keep nothing: the call
  // is skipped and 0 returned.
  const ProgramResult run = RepairWithFault("utimensat:retval=0", {"-p", one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, one_));
  EXPECT_EQ(run.err, "vornak-repair: " + one_ +
                         ": could not keep the modification time: the file system did not keep "
                         "it\n");

  // Where it holds, both times are the ones the file had.
  ASSERT_EQ(::utimensat(AT_FDCWD, two_.c_str(), times, 0), 0);
  EXPECT_EQ(Repair({"-p", two_}).exit_status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(two_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, captured.tv_sec);
  EXPECT_EQ(info.st_atim.tv_sec, captured.tv_sec);
}

// A sanitizer's runtime cannot start without /proc, nor within a 2 MiB data
// limit: the sanitizer build leaves out the two tests that need either, which
// the normal build runs.
#if !defined(__SANITIZE_ADDRESS__)
// The program run where /proc is not mounted: a private mount namespace
// with an empty folder over it. With `as_user`, in a user namespace too,
// where root has none of the host's capabilities (a container's lot).
std::vector<std::string> WithoutProc(bool as_user, const std::vector<std::string>& line) {
  std::vector<std::string> command = {"/usr/bin/unshare",
                                      as_user ? "-rm" : "-m",
                                      "/bin/sh",
                                      "-c",
                                      "mount -t tmpfs none /proc && exec \"$@\"",
                                      "sh"};
  command.insert(command.end(), line.begin(), line.end());
  return command;
}

ProgramResult RepairWithoutProc(bool as_user, const std::vector<std::string>& args) {
  std::vector<std::string> line = {VORNAK_REPAIR};
  line.insert(line.end(), args.begin(), args.end());
  return RunProgram(WithoutProc(as_user, line));
}

// The host's root may read a file by its handle (CAP_DAC_READ_SEARCH).
void RequireRootWithoutProc() {
  VORNAK_REQUIRE(::geteuid() == 0 && RunProgram(WithoutProc(false, {"/bin/true"})).exit_status == 0,
                 "opening by file handle needs the host's root");
}

TEST_F(FileAccessTest, WithoutProcFilesAreReopenedByTheirHandle) {
  RequireRootWithoutProc();
  const std::string before = ReadBytes(two_);
  const ProgramResult check = RepairWithoutProc(false, {"--check", "-v", two_, none_});
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\nNo DVSD label within reach in " +
                           none_ + ": its labels read dvsd already\n");
  EXPECT_EQ(ReadBytes(two_), before);
  const ProgramResult repair = RepairWithoutProc(false, {two_, one_});
  EXPECT_EQ(repair.exit_status, 0) << repair.err;
  EXPECT_EQ(repair.out, Updated(2, two_) + Updated(1, one_));
  EXPECT_EQ(ReadBytes(two_), WithRepairedLabels(before, {112, 188}));
  // Walked too.
  WriteBytes(two_, before);
  const ProgramResult walked = RepairWithoutProc(false, {"-r", dir_.path().string()});
  EXPECT_EQ(walked.exit_status, 0) << walked.err;
  EXPECT_EQ(walked.out, Updated(2, two_));
}

// Without /proc there is no list of programs to look in: the dry run still
// predicts that a running program's file cannot be written.
TEST_F(FileAccessTest, WithoutProcTheDryRunStillSeesARunningProgram) {
  RequireRootWithoutProc();
  const std::string program = dir_.File("busy");
  const BusyProgram busy(program);
  const ProgramResult check = RepairWithoutProc(false, {"--check", program});
  const ProgramResult repair = RepairWithoutProc(false, {program});
  EXPECT_EQ(check.err, "vornak-repair: " + program + ": Text file busy\n");
  EXPECT_EQ(check.err, repair.err);
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(ReadBytes(program), busy.image());
}

// Without /proc and without the right to open by handle, no name is opened
// on the chance that it still holds the file looked at: each file is
// refused, saying why.
TEST_F(FileAccessTest, WithoutProcOrAHandleNoFileIsOpened) {
  VORNAK_REQUIRE(RunProgram(WithoutProc(true, {"/bin/true"})).exit_status == 0,
                 "no private user and mount namespace here");
  const std::string before = ReadBytes(two_);
  const std::string reason =
      ": not opened: without /proc only its file handle reaches this very file, and that failed: "
      "Operation not permitted (mount /proc, or run as root)\n";
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const ProgramResult run = RepairWithoutProc(true, {mode, two_});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vornak-repair: " + two_ + reason);
    EXPECT_EQ(ReadBytes(two_), before);
  }
}

// Held after the file's read, while a FIFO is renamed over it: the reopen
// for writing reaches the file read, or nothing, and never the FIFO, whose
// reader an open by name would wake as a writer.
TEST_F(FileAccessTest, WithoutProcAFifoSwappedInForTheFileIsNeverOpened) {
  VORNAK_REQUIRE_STRACE();
  RequireRootWithoutProc();
  const std::string swapped = dir_.File("swapped.avi"), fifo = dir_.File("fifo");
  WriteBytes(swapped, LabelImage(600, {{112, "DVSD"}}));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t reader = SpawnProgram({"/bin/cat", fifo}, 1, 2);
  ASSERT_GT(reader, 0);
  // Whatever happens, the reader does not outlive the test.
  const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ended(&reader, [](const pid_t* pid) {
    ::kill(*pid, SIGKILL);
    ::waitpid(*pid, nullptr, 0);
  });
  TempDir logs;
  // The loader's own reads come first; the file's is the one after them.
  const std::string probe = logs.File("probe");
  RunProgram(WithoutProc(false, {"/usr/bin/strace", "-f", "-qq", "-o", probe, "-e", "trace=pread64",
                                 VORNAK_REPAIR, "--version"}));
  const std::string loader = ReadBytes(probe);
  const auto file_read = 1 + std::count(loader.begin(), loader.end(), '\n');
  const std::string trace = logs.File("trace");
  const std::vector<std::string> line =
      WithoutProc(false, {"/usr/bin/strace", "-f", "-qq", "-o", trace, "-e", "trace=pread64", "-e",
                          "inject=pread64:delay_exit=3000000:when=" + std::to_string(file_read),
                          VORNAK_REPAIR, swapped});
  const int out = ::open(logs.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const pid_t run = SpawnProgram(line, out, out);
  ::close(out);
  // The label image starts with spaces, as strace shows the read.
  ASSERT_TRUE(WaitForTraceLine(trace, "\"    ")) << "the file's read was not held";
  ASSERT_EQ(::rename(fifo.c_str(), swapped.c_str()), 0);
  const int status = WaitForExit(run);

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(::waitpid(reader, nullptr, WNOHANG), 0) << "the FIFO's reader was woken";
  // The file read is written if its file system still opens it by handle
  // once it has no name (tmpfs); else it is left alone as changed (ext4).
  const std::string printed = ReadBytes(logs.File("out"));
  if (status == 0) {
    EXPECT_EQ(printed, Updated(1, swapped));
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed,
              "vornak-repair: " + swapped + ": changed while it was being repaired; left alone\n");
  }
}

// Runs the program with at most `bytes` of data memory (heap and the like).
ProgramResult RepairWithDataLimit(std::size_t bytes, const std::vector<std::string>& args) {
  std::vector<std::string> line = {"/usr/bin/prlimit", "--data=" + std::to_string(bytes),
                                   VORNAK_REPAIR};
  line.insert(line.end(), args.begin(), args.end());
  return RunProgram(line);
}

// `count` empty AVI files with long names in each of `folders` folders.
void MakeTree(const fs::path& tree, int folders, int count) {
  const std::string long_name(200, 'x');
  for (int f = 0; f < folders; ++f) {
    const fs::path folder = tree / ("tape-" + std::to_string(f));
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
      WriteBytes((folder / (long_name + std::to_string(i) + ".avi")).string(), "");
  }
}

constexpr std::size_t kTwoMiB = std::size_t{2} << 20;

TEST_F(FileAccessTest, AWalkHoldsOneFolderAtATimeAndRunningOutOfMemoryIsNoCrash) {
  // 20,000 names of 200 bytes: 4 MB for the whole tree, 40 KB a folder.
  const fs::path tree = dir_.path() / "tree";
  MakeTree(tree, 100, 200);
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const ProgramResult run = RepairWithDataLimit(kTwoMiB, {mode, "-r", tree.string()});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  // One folder that holds them all cannot be listed in that memory.
  const fs::path flat = dir_.path() / "flat";
  MakeTree(flat, 1, 20000);
  const ProgramResult run = RepairWithDataLimit(kTwoMiB, {"--check", "-r", flat.string()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: memory exhausted\n");
}

#endif  // !defined(__SANITIZE_ADDRESS__)

// The calls a run over `files` changed files at `depth` folders down makes.
int CallsBelow(const fs::path& top, int depth, int files) {
  fs::path folder = top;
  for (int level = 0; level < depth; ++level) folder /= "level";
  fs::create_directories(folder);
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  for (int i = 0; i < files; ++i)
    WriteBytes((folder / (std::to_string(i) + ".avi")).string(), image);
  // The calls on files and folders, not those of memory or output, which
  // a sanitizer build makes more of.
  const int calls = static_cast<int>(
      Trace("openat,close,newfstatat,statx,fstatfs,pread64,pwrite64,faccessat,faccessat2,"
            "getdents64",
            {"-r", top.string()})
          .size());
  fs::remove_all(top);
  return calls;
}

TEST_F(FileAccessTest, AFileCostsTheSameCallsAtAnyDepth) {
  VORNAK_REQUIRE_STRACE();
  const fs::path top = dir_.path() / "top";
  const int shallow = CallsBelow(top, 1, 20) - CallsBelow(top, 1, 10);
  const int deep = CallsBelow(top, 4, 20) - CallsBelow(top, 4, 10);
  EXPECT_EQ(deep, shallow) << "calls for ten more files, four folders down against one";
  // open by descriptor, look, reopen, close; read; reopen for writing,
  // two writes, two closes.
  EXPECT_EQ(shallow, 10 * 10);
}

}  // namespace
}  // namespace vornak::testing
