// Files repaired side by side, held by strace so that they finish out of
// their order: the output and the log keep the order, and a stop signal
// finishes the files in hand and starts no other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

// `count` captures with two labels each in `folder`, in the walk's order.
std::vector<std::string> MakeCaptures(const fs::path& folder, int count, const std::string& image) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back((folder / ("clip-" + std::to_string(100 + i) + ".avi")).string());
    WriteBytes(paths.back(), image);
  }
  return paths;
}

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Runs `body`, a shell script, in a mount namespace of its own where
// $mirror is a FUSE mirror (bindfs) of $folder; $program is vornak-repair
// and $extra the test's own file. The mirror is gone afterwards.
ProgramResult WithMirror(const fs::path& folder, const std::string& mirror,
                         const std::string& extra, const std::string& body) {
  fs::create_directory(mirror);
  const ProgramResult run = RunProgram({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                        "folder=$1 mirror=$2 extra=$3 program=$4\n"
                                        "bindfs \"$folder\" \"$mirror\" || exit 99\n" +
                                            body + "\nfusermount -u \"$mirror\"; exit ${status:-0}",
                                        "sh", folder.string(), mirror, extra, VORNAK_REPAIR});
  if (run.exit_status == 99) SetupFailed("the mirror was not made: " + run.err);
  return run;
}

// The paths of a log's records, in the log's order.
std::vector<std::string> LoggedPaths(const std::string& log) {
  std::vector<std::string> paths;
  for (const std::string& record : Lines(ReadBytes(log))) {
    const std::size_t start = record.find("\"path\":\"");
    if (start != std::string::npos) {
      const std::size_t from = start + 8;
      paths.push_back(record.substr(from, record.find('"', from) - from));
    }
  }
  return paths;
}

TEST_F(RepairTest, FilesFinishedOutOfTurnArePrintedAndLoggedInTurn) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 24, image);
  const std::string log = dir_.File("changes.jsonl");
  // Every third read waits a fifth of a second: the files after a held one
  // are done before it.
  const ProgramResult run =
      RunProgram(UnderStrace("/dev/null", "pread64", "pread64:delay_exit=200000:when=1+3",
                             {"-j", "8", "--log=" + log, "-r", (dir_.path() / "tapes").string()}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string expected;
  for (const std::string& path : paths) expected += Updated(2, path);
  EXPECT_EQ(run.out, expected);
  const std::vector<std::string> logged = LoggedPaths(log);
  ASSERT_EQ(logged.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(logged[i], fs::absolute(paths[i]).string()) << "record " << i;
  }
}

// The dry run takes -j as the repair does: its files are read on the
// workers, each on a thread of its own.
TEST_F(RepairTest, TheDryRunGoesSideBySideToo) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  MakeCaptures(dir_.path() / "tapes", 24, image);
  std::set<std::string> readers;
  for (const std::string& call :
       Trace("pread64", {"--check", "-j", "8", "-r", (dir_.path() / "tapes").string()})) {
    readers.insert(call.substr(0, call.find(' ')));
  }
  EXPECT_GT(readers.size(), 1u) << "the files were read by one thread";
}

// So does the undo: its records' files are read on the workers.
TEST_F(RepairTest, TheUndoGoesSideBySideToo) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  MakeCaptures(dir_.path() / "tapes", 24, image);
  const std::string log = dir_.File("changes.jsonl");
  ASSERT_EQ(Repair({"--log=" + log, "-r", (dir_.path() / "tapes").string()}).exit_status, 0);
  std::set<std::string> readers;
  for (const std::string& call : Trace("pread64", {"-j", "8", "--undo=" + log})) {
    readers.insert(call.substr(0, call.find(' ')));
  }
  EXPECT_GT(readers.size(), 1u) << "the files were read by one thread";
}

// Side by side under a low descriptor limit, behind a file whose read is
// held (a NAS stalls like this): the files finished meanwhile hold no
// descriptor while their lines wait, and no more workers start than the
// limit leaves room for, so every file is repaired as one at a time would.
TEST_F(RepairTest, SideBySideStaysWithinTheDescriptorLimit) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  TempDir logs;
  // Logged, a second file for each job waits on its record's sync.
  for (const auto& [limit, logged] : {std::pair{"64", false}, std::pair{"20", false},
                                      std::pair{"64", true}, std::pair{"20", true}}) {
    SCOPED_TRACE(std::string("ulimit -n ") + limit + (logged ? ", logged" : ""));
    const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 300, image);
    std::vector<std::string> args = {"-j", "8", "-r", (dir_.path() / "tapes").string()};
    if (logged) args.push_back("--log=" + logs.File(std::string("changes-") + limit + ".jsonl"));
    std::vector<std::string> line =
        UnderStrace("/dev/null", "pread64", "pread64:delay_enter=2000000:when=1", args, paths[0]);
    line.insert(line.begin(),
                {"/bin/sh", "-c", std::string("ulimit -n ") + limit + " && exec \"$@\"", "sh"});
    const ProgramResult run = RunProgram(line);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (const std::string& path : paths) expected += Updated(1, path);
    EXPECT_EQ(run.out, expected);
  }
}

// A worker that runs out of memory ends the run as the first thread's
// shortage does: every line owed is printed, then "memory exhausted", and
// the status says a file failed; the files changed were logged.
TEST_F(RepairTest, AWorkerOutOfMemoryEndsTheRunWithEveryLineOwed) {
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 24, image);
  const std::string log = dir_.File("changes.jsonl");
  const ProgramResult run =
      RunProgram({"/usr/bin/env", std::string("LD_PRELOAD=") + VORNAK_WORKER_OUT_OF_MEMORY,
                  "ASAN_OPTIONS=verify_asan_link_order=0", VORNAK_REPAIR, "-j", "8", "--log=" + log,
                  "-r", (dir_.path() / "tapes").string()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: memory exhausted\n");
  const std::vector<std::string> lines = Lines(run.out);
  std::size_t changed = 0;
  for (const std::string& path : paths) changed += ReadBytes(path) != image;
  EXPECT_EQ(lines.size(), changed) << "a line for every file changed";
  EXPECT_EQ(LoggedPaths(log).size(), changed) << "a record for every file changed";
  EXPECT_LT(changed, paths.size()) << "the file short of memory is left as it was";
}

// The same captures named directly and through a FUSE mirror, side by
// side: each is repaired and logged once, as one at a time would, though
// the mirror gives each another device and inode.
TEST_F(RepairTest, AFileSeenThroughTwoMountsIsRepairedOnce) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror takes root and bindfs");
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const fs::path tapes = dir_.path() / "tapes";
  const std::vector<std::string> paths = MakeCaptures(tapes, 20, image);
  TempDir logs;
  const std::string log = logs.File("changes.jsonl");
  const ProgramResult run =
      WithMirror(tapes, logs.File("mirror"), log,
                 "\"$program\" -j 8 --log=\"$extra\" -r \"$folder\" \"$mirror\" || status=$?");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::string expected;
  for (const std::string& path : paths) expected += Updated(2, path);
  EXPECT_EQ(run.out, expected) << "the mirror's files have nothing left to change";
  EXPECT_EQ(LoggedPaths(log).size(), paths.size());
}

// Without -j, each named folder's storage decides for its own files, in
// either order of naming: a local disk's are repaired one at a time on the
// main thread, a FUSE mirror's side by side on the workers; every file is
// repaired and told once.
TEST_F(RepairTest, EachStorageChoosesForItsOwnFiles) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror takes root and bindfs");
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const fs::path local = dir_.path() / "local", shared = dir_.path() / "shared";
  for (const bool local_first : {true, false}) {
    SCOPED_TRACE(local_first ? "the local folder first" : "the mirror first");
    MakeCaptures(local, 16, image);
    for (const std::string& path : MakeCaptures(shared, 16, image)) {
      fs::rename(path, shared / ("nas-" + fs::path(path).filename().string()));
    }
    TempDir traces;
    const std::string trace = traces.File("trace");
    const std::string names =
        local_first ? "\"$extra.local\" \"$mirror\"" : "\"$mirror\" \"$extra.local\"";
    // $extra is the trace; the local folder is named beside it.
    ASSERT_EQ(::symlink(local.c_str(), (trace + ".local").c_str()), 0);
    const ProgramResult run =
        WithMirror(shared, traces.File("mirror"), trace,
                   "strace -f -qq -o \"$extra\" -e trace=openat -E ASAN_OPTIONS=detect_leaks=0 "
                   "\"$program\" -r " +
                       names + " || status=$?");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 32u) << run.out;
    std::set<std::string> local_readers, mirror_readers;
    std::string main_thread;
    for (const std::string& call : Lines(ReadBytes(trace))) {
      const std::string pid = call.substr(0, call.find(' '));
      if (main_thread.empty()) main_thread = pid;
      if (call.find("\"clip-1") != std::string::npos) local_readers.insert(pid);
      if (call.find("\"nas-clip-1") != std::string::npos) mirror_readers.insert(pid);
    }
    EXPECT_EQ(local_readers, std::set<std::string>{main_thread});
    EXPECT_GT(mirror_readers.size(), 1u);
    EXPECT_EQ(mirror_readers.count(main_thread), 0u);
  }
}

// Logged one file at a time on a network's or a program's storage: while
// the log's sync of one record is held, the next file is read (its record
// joins the next sync), yet the storage is asked one thing at a time, as
// one file at a time asks it; every file is repaired and logged in turn.
// Each read is held a little, so that two at once would be seen.
TEST_F(RepairTest, LoggedOneAtATimeTheNextFileIsReadWhileARecordIsSynced) {
  VORNAK_REQUIRE_STRACE();
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror takes root and bindfs");
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const fs::path tapes = dir_.path() / "tapes";
  const std::vector<std::string> paths = MakeCaptures(tapes, 6, image);
  TempDir logs;
  const std::string log = logs.File("changes.jsonl"), trace = logs.File("trace");
  const ProgramResult run =
      WithMirror(tapes, logs.File("mirror"), trace,
                 "/usr/bin/strace -f -qq -o \"$extra\" -E ASAN_OPTIONS=detect_leaks=0 "
                 "-e trace=openat,pread64,pwrite64,fdatasync,getdents64 "
                 "-e inject=fdatasync:delay_enter=300000 -e inject=pread64:delay_enter=20000 "
                 "\"$program\" -j 1 --log=" +
                     log + " -r \"$mirror\" || status=$?");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string expected;
  std::vector<std::string> mirrored;
  for (const std::string& path : paths) {
    mirrored.push_back(logs.File("mirror") + path.substr(tapes.string().size()));
    expected += Updated(2, mirrored.back());
    EXPECT_EQ(ReadBytes(path), LabelImage(600, {{112, "dvsd"}, {188, "dvsd"}})) << path;
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(LoggedPaths(log), mirrored);

  // Each thread's call in flight, from its start to its end; the log's own
  // calls (its look at its end, its sync) ask the log's storage, not this.
  std::string log_fd;
  std::map<std::string, std::string> in_flight;
  int read_during_sync = 0;
  for (const std::string& line : Lines(ReadBytes(trace))) {
    const std::size_t space = line.find(' ');
    const std::string pid = line.substr(0, space);
    const std::string call = line.substr(line.find_first_not_of(' ', space));
    if (call.find("changes.jsonl") != std::string::npos && call.find(") = ") != std::string::npos) {
      log_fd = call.substr(call.rfind(") = ") + 4);
    }
    if (call.rfind("<... ", 0) == 0) {
      in_flight.erase(pid);
      continue;
    }
    const std::string name = call.substr(0, call.find('('));
    const bool on_log = !log_fd.empty() && call.rfind(name + "(" + log_fd + ",", 0) == 0;
    if (name != "fdatasync" && !on_log) {
      for (const auto& [other, other_call] : in_flight) {
        if (other_call == "fdatasync") {
          read_during_sync += name == "pread64";
        } else {
          ADD_FAILURE() << "asked at once: " << other_call << " and " << line;
        }
      }
    }
    if (call.find("<unfinished ...>") != std::string::npos) {
      in_flight[pid] = on_log && name != "fdatasync" ? "the log's" : name;
    }
  }
  EXPECT_GT(read_during_sync, 0) << "no file was read while a record was synced";
}

// Side by side, the records that come while the log is syncing wait in
// memory and go into the log together, one write and one sync for them all
// (a log whose appends wait on its sync, as FUSE's do, holds no file up
// behind each sync); the log still holds them in turn, one line each.
TEST_F(RepairTest, RecordsThatComeDuringASyncShareOneWriteAndOneSync) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 12, image);
  TempDir logs;
  const std::string log = logs.File("changes.jsonl"), trace = logs.File("trace");
  const ProgramResult run = RunProgram(
      UnderStrace(trace, "write,fdatasync", "fdatasync:delay_enter=300000",
                  {"-j", "4", "--log=" + log, "-r", (dir_.path() / "tapes").string()}, log));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string expected;
  for (const std::string& path : paths) expected += Updated(2, path);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(LoggedPaths(log), paths);
  int writes = 0, syncs = 0;
  for (const std::string& line : Lines(ReadBytes(trace))) {
    writes += line.find("write(") != std::string::npos;
    syncs += line.find("fdatasync(") != std::string::npos;
  }
  EXPECT_LT(writes, 12) << "each record was written by itself";
  EXPECT_EQ(syncs, writes);
}

// A log that fails side by side: the file whose record it refused says
// why, each file in hand says the log failed before it, no error is told
// that no call returned, and no file changes.
TEST_F(RepairTest, ALogThatFailsSideBySideTellsOnlyTrueErrors) {
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 24, image);
  const std::string log = dir_.File("changes.jsonl");
  // Just under a file-size limit of one block: the first record crosses it.
  WriteBytes(log, "{\"format\":\"vornak-change-log/2\"}\n" + std::string(1000, ' ') + "\n");
  // The limit is the run's alone: its messages pass through a pipe.
  const ProgramResult run = RunProgram(
      {"/bin/bash", "-c",
       "(ulimit -f 1 && exec \"$@\") 2> >(cat >&2); status=$?; wait $!; exit $status", "bash",
       VORNAK_REPAIR, "-j", "8", "--log=" + log, "-r", (dir_.path() / "tapes").string()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "vornak-repair: " + paths[0] +
                          ": left untouched: the change log could not take its record: File too "
                          "large; stopped here");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "vornak-repair: " + paths[i] +
                            ": left untouched: the change log failed on an earlier file's record");
  }
  for (const std::string& path : paths) EXPECT_EQ(ReadBytes(path), image) << path;
}

TEST_F(StopTest, InterruptSideBySideFinishesTheFilesInHandAndStartsNoOther) {
  VORNAK_REQUIRE_STRACE();
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const std::vector<std::string> paths = MakeCaptures(dir_.path() / "tapes", 40, image);
  // Each label's write waits half a second: the signal comes while eight
  // files are in hand.
  TempDir logs;
  const std::string trace = logs.File("trace");
  const std::string out = logs.File("out");
  const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out_fd, 0) << out;
  const pid_t strace =
      SpawnProgram(UnderStrace(trace, "pwrite64", "pwrite64:delay_enter=500000",
                               {"-j", "8", "-r", (dir_.path() / "tapes").string()}),
                   out_fd, 2);
  ::close(out_fd);
  ASSERT_GT(strace, 0);
  const pid_t repair = WaitForTracedCall(
      trace, [](const std::string& line) { return line.find("pwrite64(") != std::string::npos; });
  ASSERT_GT(repair, 0) << "no label written within the wait";
  ::kill(repair, SIGINT);
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

  const std::vector<std::string> printed = Lines(ReadBytes(out));
  EXPECT_GE(printed.size(), 1u);
  EXPECT_LE(printed.size(), 8u) << "only the files in hand when the signal came";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const bool reported = i < printed.size();
    if (reported) {
      EXPECT_EQ(printed[i] + "\n", Updated(2, paths[i]));
    }
    EXPECT_EQ(ReadBytes(paths[i]), reported ? WithRepairedLabels(image, {112, 188}) : image)
        << "file " << i << " of " << printed.size() << " reported";
  }
}

// Unasked, a run over storage where each request waits on a program or a
// network repairs files side by side; over a local disk, one at a time.
// The threads each run starts are counted by strace, beside those of a run
// told -j 1 (a sanitizer build starts one of its own), in a private mount
// namespace where a FUSE mirror (bindfs) of the local folder stands for
// such storage.
TEST_F(RepairTest, UnaskedFilesOnAFuseFileSystemAreRepairedSideBySide) {
  VORNAK_REQUIRE_STRACE();
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror takes root and bindfs");
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const fs::path tapes = dir_.path() / "tapes";
  MakeCaptures(tapes, 20, image);
  TempDir logs;
  const ProgramResult run =
      WithMirror(tapes, logs.File("mirror"), logs.File("trace"),
                 "threads() {\n"
                 "  /usr/bin/strace -f -qq -o \"$extra\" -E ASAN_OPTIONS=detect_leaks=0 \\\n"
                 "    -e trace=clone,clone3 \"$program\" \"$@\" >/dev/null || status=$?\n"
                 "  grep -c clone \"$extra\"\n"
                 "}\n"
                 "threads -j 1 -r \"$mirror\"; threads -r \"$mirror\"; threads -r \"$folder\"");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::istringstream counts(run.out);
  int one_at_a_time = -1, mirrored = -1, local = -1;
  counts >> one_at_a_time >> mirrored >> local;
  ASSERT_GE(one_at_a_time, 0) << run.out;
  EXPECT_EQ(mirrored - one_at_a_time, 8) << "threads started over the FUSE mirror";
  EXPECT_EQ(local - one_at_a_time, 0) << "threads started over the local folder";
}

}  // namespace
}  // namespace vornak::testing
