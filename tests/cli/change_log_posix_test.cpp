// The change log and its undo where Linux has more to show: names that are
// bytes, read-only files, a log that fills up, a stop in the middle of an
// undo, and runs that log to one file at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"
#include "cli/sysfs_mirror.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

class ChangeLogPosixTest : public CliTest {
 protected:
  TempDir logs_;
  std::string log_ = logs_.File("changes.jsonl");
};

// A name that is no UTF-8 is logged as its bytes in hex, and found again
// by exactly those bytes; -p keeps the date through the undo.
TEST_F(ChangeLogPosixTest, ANameThatIsNoUtf8GoesThereAndBack) {
  const std::string odd = dir_.File("tape-\xff\xfe.avi"),
                    sibling = dir_.File("tape-\xef\xbf\xbd.avi");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes(odd, image);
  WriteBytes(sibling, WithRepairedLabels(image, {112}));
  ASSERT_EQ(Repair({"--log", log_, odd}).exit_status, 0);
  const std::string log = ReadBytes(log_);
  EXPECT_NE(log.find("\"path_hex\":\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"path\":"), std::string::npos) << log;
  const timespec dated[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, odd.c_str(), dated, 0), 0);

  const ProgramResult undo = Repair({"-p", "--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Restored 1 dvsd->DVSD in $'" + dir_.File("tape-") + "\\377\\376.avi'\n");
  EXPECT_EQ(ReadBytes(odd), image);
  EXPECT_EQ(ReadBytes(sibling), WithRepairedLabels(image, {112})) << "no other name was reached";
  struct stat info {};
  ASSERT_EQ(::stat(odd.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// A file that may not be written is named with the reason, in the dry run
// as in the undo, and is left as it is.
TEST_F(ChangeLogPosixTest, AReadOnlyFileIsNamedAndLeftAsItIs) {
  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const std::string repaired = ReadBytes(two_);
  ReadOnlyFile locked(two_);
  VORNAK_REQUIRE(locked.Effective(), "cannot make a file read-only here");
  const std::string reason = ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
  for (const char* mode : {"--check", "-v"}) {
    SCOPED_TRACE(mode);
    const ProgramResult undo = Repair({mode, "--undo", log_});
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "vornak-repair: " + two_ + ": " + reason + "\n");
    EXPECT_EQ(ReadBytes(two_), repaired);
  }
}

// A record that cannot be written leaves its file untouched and stops the
// run; a run killed before or after its record leaves the file as before,
// and the undo finds nothing to do.
TEST_F(ChangeLogPosixTest, AFileIsNeverChangedBeforeItsRecordIsWritten) {
  VORNAK_REQUIRE_STRACE();
  const std::string two = ReadBytes(two_), one = ReadBytes(one_);
  // Which write is the record's, counted on copies: a sanitizer's runtime
  // writes too before main.
  TempDir scratch;
  WriteBytes(scratch.File("a.avi"), two);
  const int record =
      CallNumber(Trace("write", {"--log", scratch.File("log"), scratch.File("a.avi")}), "write",
                 "vornak-change-log/");
  ASSERT_GT(record, 0) << "the record was not written";
  const std::string when = ":when=" + std::to_string(record);
  const struct {
    const char* name;
    std::string fault;
    bool killed;
    bool recorded;
  } cases[] = {
      {"a full disk", "write:error=ENOSPC" + when, false, false},
      {"a kill before the record", "write:signal=SIGKILL" + when, true, false},
      {"a kill between the record and the file", "pwrite64:signal=SIGKILL:when=1", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(log_);
    const ProgramResult run = RepairWithFault(c.fault, {"--log", log_, two_, one_});
    EXPECT_EQ(ReadBytes(two_), two);
    EXPECT_EQ(ReadBytes(one_), one) << "no file after the failed record";
    EXPECT_EQ(run.out, "");
    if (c.killed) {
      EXPECT_EQ(run.exit_status, 128 + SIGKILL) << run.err;
    } else {
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.err, "vornak-repair: " + two_ +
                             ": left untouched: the change log could not take its record: No "
                             "space left on device; stopped here\n");
    }
    const std::string log = ReadBytes(log_);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.recorded ? 1 : 0) << log;
    if (!c.recorded) continue;
    const ProgramResult undo = Repair({"-v", "--undo", log_});
    EXPECT_EQ(undo.exit_status, 0) << undo.err;
    EXPECT_EQ(undo.out, "Nothing to restore in " + two_ + ": it reads as before the repair\n");
  }
}

// Long chains of labels, stopped half-way: a repair killed at its 1,500th
// label is put back whole by the undo, and an undo killed at its 1,500th is
// finished by running it again; either way with the date it had before.
TEST_F(ChangeLogPosixTest, EveryStoppedRunIsFinishedByRunningTheUndo) {
  VORNAK_REQUIRE_STRACE();
  std::vector<Planted> labels;
  for (std::size_t offset = 100; labels.size() < 3000; offset += 1000) {
    labels.push_back({offset, "DVSD"});
  }
  const std::string chain = dir_.File("chain.avi");
  const std::string image = LabelImage(3001000, labels);
  WriteBytes(chain, image);
  const timespec dated{1'000'000'000, 123'456'789};
  const timespec times[2] = {dated, dated};
  for (const char* stopped : {"repair", "undo"}) {
    SCOPED_TRACE(stopped);
    std::filesystem::remove(log_);
    ASSERT_EQ(::utimensat(AT_FDCWD, chain.c_str(), times, 0), 0) << chain;
    const bool repair_stops = std::string(stopped) == "repair";
    const char* kill_at_1500 = "pwrite64:signal=SIGKILL:when=1500";
    const ProgramResult repair = repair_stops
                                     ? RepairWithFault(kill_at_1500, {"--log", log_, chain})
                                     : Repair({"--log", log_, chain});
    EXPECT_EQ(repair.exit_status, repair_stops ? 128 + SIGKILL : 0) << repair.err;
    if (!repair_stops) {
      const ProgramResult undo = RepairWithFault(kill_at_1500, {"--undo", log_});
      EXPECT_EQ(undo.exit_status, 128 + SIGKILL) << undo.err;
    }
    const std::string halfway = ReadBytes(chain);
    EXPECT_NE(halfway, image);
    EXPECT_NE(halfway.find("DVSD"), std::string::npos);
    EXPECT_NE(halfway.find("dvsd"), std::string::npos);
    const ProgramResult check = Repair({"--check", "--undo", log_});
    EXPECT_EQ(check.exit_status, 0) << check.err;
    const ProgramResult undo = Repair({"--undo", log_});
    EXPECT_EQ(undo.exit_status, 0) << undo.err;
    EXPECT_EQ(ReadBytes(chain), image);
    struct stat info {};
    ASSERT_EQ(::stat(chain.c_str(), &info), 0) << chain;
    EXPECT_EQ(info.st_mtim.tv_sec, dated.tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, dated.tv_nsec);
  }
}

// Under a file-size limit (a quota) the append is cut: the run says why
// and leaves the file untouched; the next run ends the torn line before
// its record, and the undo puts back every intact record and names the
// torn one.
TEST_F(ChangeLogPosixTest, ATornRecordSpoilsOnlyItself) {
  const std::string two = ReadBytes(two_), one = ReadBytes(one_);
  ASSERT_EQ(Repair({"--log", log_, none_, two_}).exit_status, 0);
  const std::string third = dir_.File("d-three.avi");
  WriteBytes(third, two);
  const auto size = std::filesystem::file_size(log_);
  ASSERT_LT(size, 1024u);
  const ProgramResult limited = RunProgram({"/bin/sh", "-c", "ulimit -f 1 && exec \"$@\"", "sh",
                                            VORNAK_REPAIR, "--log", log_, one_, third});
  EXPECT_EQ(limited.exit_status, 1);
  EXPECT_EQ(limited.err, "vornak-repair: " + one_ +
                             ": left untouched: the change log could not take its record: File "
                             "too large; stopped here\n");
  EXPECT_EQ(ReadBytes(one_), one);
  EXPECT_EQ(ReadBytes(third), two);
  const std::string torn = ReadBytes(log_);
  EXPECT_GT(torn.size(), size);
  EXPECT_NE(torn.back(), '\n') << "the record was cut at the limit";

  ASSERT_EQ(Repair({"--log", log_, one_, third}).exit_status, 0);
  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err,
            "vornak-repair: " + log_ + ": line 2 is no record of a Vornak change log; left out\n");
  EXPECT_EQ(ReadBytes(one_), one);
  EXPECT_EQ(ReadBytes(two_), two);
  EXPECT_EQ(ReadBytes(third), two);
}

// Only a regular file is a log: a device, a FIFO or a folder is refused
// at once, before any file is touched, and no open waits for a peer.
TEST_F(ChangeLogPosixTest, ALogThatIsNoRegularFileIsRefused) {
  const std::string fifo = logs_.File("fifo"), folder = logs_.File("folder");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  const std::string two = ReadBytes(two_);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/full", "a character device"}, {fifo, "a FIFO"}, {folder, "a folder"}};
  for (const auto& [log, kind] : cases) {
    SCOPED_TRACE(log);
    const ProgramResult run = Repair({"--log", log, two_});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "vornak-repair: " + log + ": cannot open the change log: " + kind +
                           ", not a regular file\n");
    EXPECT_EQ(ReadBytes(two_), two);
  }
  const ProgramResult undo = Repair({"--undo", "/dev/zero"});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err,
            "vornak-repair: /dev/zero: a character device, not a regular file or a pipe\n");
}

// The log read from a pipe, as from a compressed archive's; a FIFO with no
// writer yet is waited for, and a stop signal ends the wait.
TEST_F(ChangeLogPosixTest, AnUndoReadsAPipeAndStopsWhileItWaitsForOne) {
  const std::string two = ReadBytes(two_);
  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const ProgramResult piped = RunProgram(
      {"/bin/bash", "-c", "exec \"$1\" --undo <(cat \"$2\")", "bash", VORNAK_REPAIR, log_});
  EXPECT_EQ(piped.exit_status, 0) << piped.err;
  EXPECT_EQ(ReadBytes(two_), two);

  const std::string fifo = logs_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The signal comes once the undo is seen waiting (a poll that timed
  // out), so its handler is in place: an open that waited for a writer
  // would never get there.
  VORNAK_REQUIRE_STRACE();
  const std::string trace = logs_.File("trace");
  const pid_t strace = SpawnProgram(UnderStrace(trace, "poll", "", {"--undo", fifo}), 1, 2);
  ASSERT_GT(strace, 0);
  const pid_t waiting = WaitForTracedCall(trace, [](const std::string& line) {
    return line.find("poll(") != std::string::npos &&
           line.find(" = 0 (Timeout)") != std::string::npos;
  });
  if (waiting <= 0) {
    // A writer that comes and goes ends whatever the undo waits in.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    WaitForStatus(strace);
  }
  ASSERT_GT(waiting, 0) << "the undo was never seen waiting for the pipe's writer";
  ::kill(waiting, SIGTERM);
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// A piped log is kept in a temporary file before anything is undone; where
// none can be made, or the disk fills while it is kept, nothing changes.
TEST_F(ChangeLogPosixTest, APipedLogThatCannotBeKeptChangesNothing) {
  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const std::string repaired = ReadBytes(two_);
  VORNAK_REQUIRE_STRACE();
  const struct {
    const char* tmpdir;
    const char* inject;  // the first write is the kept copy's
    const char* reason;
  } cases[] = {
      {"/nonexistent", "", "No such file or directory"},
      {"/tmp", "write:error=ENOSPC:when=1", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> line = {"/bin/sh", "-c",  "log=$1; shift; cat \"$log\" | \"$@\"", "sh",
                                     log_,      "env", std::string("TMPDIR=") + c.tmpdir};
    const std::vector<std::string> traced =
        UnderStrace("/dev/null", "write", c.inject, {"--undo=-"});
    line.insert(line.end(), traced.begin(), traced.end());
    const ProgramResult undo = RunProgram(line);
    EXPECT_EQ(undo.exit_status, 1);
    EXPECT_EQ(undo.err, std::string("vornak-repair: -: cannot keep the piped log in a temporary "
                                    "file: ") +
                            c.reason + "\n");
    EXPECT_EQ(ReadBytes(two_), repaired);
  }
}

// --digest reads the capture whole before its record: a read that fails
// on the way (the second megabyte, here) leaves the file untouched and the
// log without a record.
TEST_F(ChangeLogPosixTest, AReadErrorWhileTheDigestIsTakenChangesNothing) {
  VORNAK_REQUIRE_STRACE();
  const std::string capture = LabelImage(3 << 20, {{112, "DVSD"}});
  const std::string tape = dir_.File("tape.avi");
  WriteBytes(tape, capture);
  // Which read that is, is counted on a copy.
  TempDir scratch;
  WriteBytes(scratch.File("tape.avi"), capture);
  const int read = CallNumber(
      Trace("pread64", {"--digest", "--log", scratch.File("log"), scratch.File("tape.avi")}),
      "pread64", ", 1048576, 1048576) = 1048576");
  ASSERT_GT(read, 0) << "the digest's second read was not found";
  const ProgramResult run = RepairWithFault("pread64:error=EIO:when=" + std::to_string(read),
                                            {"--digest", "--log", log_, tape});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: " + tape + ": read error: Input/output error\n");
  EXPECT_EQ(ReadBytes(tape), capture);
  EXPECT_EQ(ReadBytes(log_), "");
}

// A hard link to the log that a walk meets holds labels (the records'
// own): it is left alone, never written.
TEST_F(ChangeLogPosixTest, TheLogReachedUnderAnotherNameIsLeftAlone) {
  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const std::string tree = logs_.File("tree"), linked = tree + "/log.avi";
  std::filesystem::create_directory(tree);
  ASSERT_EQ(::link(log_.c_str(), linked.c_str()), 0);
  const std::string log = ReadBytes(log_);
  const ProgramResult run = Repair({"--log", log_, "-r", tree});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: " + linked + ": this run's change log; left alone\n");
  EXPECT_EQ(ReadBytes(log_), log);
}

// A record of version 1 that names its own log, with the log's device,
// inode and size and one place: the "dvsd" in the log's own folder name,
// within the scan's reach, while the record's "DVSD" texts lie beyond it
// behind a long path. It is refused: the undo never writes to its log.
TEST_F(ChangeLogPosixTest, AnUndoNeverRewritesItsOwnLog) {
  const fs::path folder = logs_.path() / ("dvsd" + std::string(200, 'x')) / std::string(250, 'y') /
                          std::string(250, 'z') / std::string(250, 'w');
  fs::create_directories(folder);
  const std::string log = (folder / "changes.jsonl").string();
  WriteBytes(log, "");
  struct stat info {};
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  const std::string start = "{\"format\":\"vornak-change-log/1\",\"path\":\"";
  const std::size_t place = start.size() + log.find("/dvsd") + 1;
  // The record names its own size: written again until it holds.
  std::string line;
  for (std::size_t size = 1, round = 0; round < 10 && line.size() != size; ++round) {
    size = line.size();
    line = start + log + "\",\"size\":" + std::to_string(size) +
           ",\"device\":" + std::to_string(info.st_dev) +
           ",\"inode\":" + std::to_string(info.st_ino) +
           ",\"modified\":\"2026-12-31T13:52:00.123456789Z\",\"changes\":[{\"offset\":" +
           std::to_string(place) + ",\"before\":\"DVSD\",\"after\":\"dvsd\"}]}\n";
  }
  if (line.substr(place, 4) != "dvsd") SetupFailed("the place is not the folder's dvsd: " + line);
  WriteBytes(log, line);
  const ProgramResult undo = Repair({"--undo", log});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err, "vornak-repair: " + log + ": this run's change log; left alone\n");
  EXPECT_EQ(ReadBytes(log), line);
}

// With no memory for the fingerprint's digest, a logged repair writes no
// record and leaves its file untouched, and an undo leaves its file as it
// is; each says why.
TEST_F(ChangeLogPosixTest, NoMemoryForTheFingerprintChangesNothing) {
  const std::string preload = std::string("LD_PRELOAD=") + VORNAK_DIGEST_OUT_OF_MEMORY;
  const std::string before = ReadBytes(two_);
  const ProgramResult repair =
      RunProgram({"/usr/bin/env", preload, "ASAN_OPTIONS=verify_asan_link_order=0", VORNAK_REPAIR,
                  "--log", log_, two_});
  EXPECT_EQ(repair.exit_status, 1);
  EXPECT_EQ(repair.err, "vornak-repair: " + two_ + ": read error: Cannot allocate memory\n");
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(ReadBytes(log_).find("\"path\""), std::string::npos) << ReadBytes(log_);

  ASSERT_EQ(Repair({"--log", log_, two_}).exit_status, 0);
  const std::string repaired = ReadBytes(two_);
  const ProgramResult undo =
      RunProgram({"/usr/bin/env", preload, "ASAN_OPTIONS=verify_asan_link_order=0", VORNAK_REPAIR,
                  "--undo", log_});
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(undo.err, "vornak-repair: " + two_ +
                          ": its fingerprint could not be taken: Cannot allocate memory; left "
                          "alone\n");
  EXPECT_EQ(ReadBytes(two_), repaired);
}

// A record names the file a repair changed, never a link: a repair named
// through a link records the file it led to, and an undo meets a link at a
// record's path (one put there since, to steer it at another file) as not
// the file logged, and follows it nowhere.
TEST_F(ChangeLogPosixTest, AnUndoFollowsNoLinkAtARecordsPath) {
  const std::string link = logs_.File("link.avi"), original = ReadBytes(two_);
  ASSERT_EQ(::symlink(two_.c_str(), link.c_str()), 0);
  ASSERT_EQ(Repair({"--log", log_, link}).exit_status, 0);
  EXPECT_NE(ReadBytes(log_).find("\"path\":\"" + two_ + "\""), std::string::npos)
      << ReadBytes(log_);
  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(ReadBytes(two_), original);

  // Repaired again, then moved away, and a link to it put in its place.
  const std::string second = logs_.File("second.jsonl");
  ASSERT_EQ(Repair({"--log", second, two_}).exit_status, 0);
  const std::string moved = logs_.File("moved.avi"), repaired = ReadBytes(two_);
  ASSERT_EQ(::rename(two_.c_str(), moved.c_str()), 0);
  ASSERT_EQ(::symlink(moved.c_str(), two_.c_str()), 0);
  const ProgramResult refused = Repair({"--undo", second});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, "vornak-repair: " + two_ +
                             ": a symbolic link now, where the repair changed a file itself; not "
                             "followed, left alone\n");
  EXPECT_EQ(ReadBytes(moved), repaired);
}

// A record of 1.0.0.1 has no fingerprint: it is undone as its file's
// device and inode say, and the line says so; a copy under another inode
// is not taken for it.
TEST_F(ChangeLogPosixTest, ALogOfVersion1IsUndoneByIdentity) {
  const std::string one = ReadBytes(one_);
  ASSERT_EQ(Repair({one_}).exit_status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(one_.c_str(), &info), 0);
  const auto record = [&](std::uint64_t inode) {
    return "{\"format\":\"vornak-change-log/1\",\"path\":\"" + one_ +
           "\",\"size\":600,\"device\":" + std::to_string(info.st_dev) +
           ",\"inode\":" + std::to_string(inode) +
           ",\"modified\":\"2026-12-31T13:52:00.123456789Z\",\"changes\":[{\"offset\":300,"
           "\"before\":\"DVSD\",\"after\":\"dvsd\"}],\"time\":\"2026-12-31T13:52:01.000000000Z\","
           "\"program\":\"vornak-repair\",\"version\":\"1.0.0.1\"}\n";
  };
  WriteBytes(log_, record(info.st_ino + 1));
  const ProgramResult other = Repair({"--undo", log_});
  EXPECT_EQ(other.exit_status, 1);
  EXPECT_EQ(other.err, "vornak-repair: " + one_ +
                           ": not known to be the file the log names: its device or inode is not "
                           "the logged one (another file, or its disk mounted again), and its "
                           "record, of version 1, has no fingerprint to tell by content; left "
                           "alone\n");
  EXPECT_NE(ReadBytes(one_), one);

  WriteBytes(log_, record(info.st_ino));
  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Restored 1 dvsd->DVSD in " + one_ +
                          " (its record, of version 1, has no fingerprint: the file was known by "
                          "its device, inode and size only)\n");
  EXPECT_EQ(ReadBytes(one_), one);
}

// The same disk mounted again has another device number (USB disks, NAS
// mounts): the capture is known by its content and goes back. A second
// FUSE mirror mounted over the first stands for it.
TEST_F(ChangeLogPosixTest, ACaptureOnADiskMountedAgainGoesBack) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror takes root and bindfs");
  const std::string mirror = logs_.File("mirror"), two = ReadBytes(two_);
  std::filesystem::create_directory(mirror);
  const std::string through = mirror + "/a-two.avi";
  const ProgramResult run =
      RunProgram({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                  "bindfs \"$1\" \"$2\" || exit 99\n"
                  "\"$3\" --log \"$4\" \"$5\" || exit 98\n"
                  "first=$(stat -c %d \"$5\")\n"
                  "bindfs -o nonempty \"$1\" \"$2\" || exit 99\n"
                  "[ \"$(stat -c %d \"$5\")\" != \"$first\" ] || exit 97\n"
                  "\"$3\" --undo \"$4\"; status=$?\n"
                  "fusermount -u \"$2\"; fusermount -u \"$2\"; exit $status",
                  "sh", dir_.path().string(), mirror, VORNAK_REPAIR, log_, through});
  ASSERT_NE(run.exit_status, 99) << "the mirror was not made: " << run.err;
  ASSERT_NE(run.exit_status, 98) << "the repair failed: " << run.err;
  ASSERT_NE(run.exit_status, 97) << "the second mount has the first one's device number";
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Updated 2 DVSD->dvsd in " + through + "\nRestored 2 dvsd->DVSD in " + through + "\n");
  EXPECT_EQ(ReadBytes(two_), two);
}

// The undo opens a file as the repair does: a pseudo-file seen through a
// FUSE mirror of sysfs, named by a forged record, is left alone.
TEST_F(ChangeLogPosixTest, AnUndoLeavesAPseudoFileThroughAFuseMirrorAlone) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0,
                 "a FUSE mirror of sysfs takes root and bindfs");
  const SysfsMirror sysfs(logs_);
  const std::string kept = logs_.File("alias");
  WriteBytes(log_, "{\"format\":\"vornak-change-log/2\",\"path\":\"" + sysfs.Alias() +
                       "\",\"size\":4096,\"device\":1,\"inode\":1,\"modified\":\"2026-12-31T13:"
                       "52:00.000000000Z\",\"modified_after\":\"2026-12-31T13:52:00.000000000Z\","
                       "\"fingerprint\":\"sha256:" +
                       std::string(64, '0') +
                       "\",\"changes\":[{\"offset\":1,\"before\":\"DVSD\",\"after\":\"dvsd\"}]}\n");
  const ProgramResult run = sysfs.Run("xdvsdx", kept, {VORNAK_REPAIR, "--undo", log_});
  ASSERT_NE(run.exit_status, 99) << "the mirror was not made: " << run.err;
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: " + sysfs.Alias() +
                         ": its reads end before its size (cut short meanwhile, or not a file "
                         "on a disk); left alone\n");
  EXPECT_EQ(ReadBytes(kept), "xdvsdx\n") << "the alias as written";
}

// Each capture's record is on the disk before its first label changes:
// written, then the log synced, then the label; a log the run makes has
// its folder synced too, so its name survives a power cut. --sync adds
// the captures' own syncs.
TEST_F(ChangeLogPosixTest, EachRecordIsOnTheDiskBeforeItsFirstLabel) {
  VORNAK_REQUIRE_STRACE();
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "--sync" : "no --sync");
    std::filesystem::remove(log_);
    const std::string trace = logs_.File("trace");
    std::vector<std::string> line = {"/usr/bin/strace",
                                     "-f",
                                     "-qq",
                                     "-y",
                                     "-s",
                                     "4096",
                                     "-o",
                                     trace,
                                     "-E",
                                     "ASAN_OPTIONS=detect_leaks=0",
                                     "-e",
                                     "trace=write,fsync,fdatasync,pwrite64",
                                     VORNAK_REPAIR,
                                     "--log",
                                     log_,
                                     two_,
                                     none_,
                                     one_};
    if (sync) line.push_back("--sync");
    const ProgramResult run = RunProgram(line);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::istringstream calls(ReadBytes(trace));
    const std::string on_log = "<" + log_ + ">";
    bool folder_synced = false;
    std::string recorded;  // the capture whose record was written last
    std::string synced;    // the capture whose record was synced last
    std::vector<std::string> changed;
    for (std::string call; std::getline(calls, call);) {
      if (call.find("fsync(") != std::string::npos &&
          call.find("<" + logs_.path().string() + ">") != std::string::npos) {
        folder_synced = true;
      }
      if (call.find("write(") != std::string::npos && call.find(on_log) != std::string::npos) {
        for (const std::string& file : {two_, one_}) {
          if (call.find(file) != std::string::npos) recorded = file;
        }
      }
      if (call.find("fdatasync(") != std::string::npos && call.find(on_log) != std::string::npos) {
        synced = recorded;
      }
      for (const std::string& file : {two_, one_}) {
        if (call.find("pwrite64(") == std::string::npos ||
            call.find("<" + file + ">") == std::string::npos ||
            std::find(changed.begin(), changed.end(), file) != changed.end()) {
          continue;
        }
        changed.push_back(file);
        EXPECT_EQ(synced, file) << "its record is not on the disk before " << call;
      }
    }
    EXPECT_TRUE(folder_synced) << "the log's folder";
    EXPECT_EQ(changed, (std::vector<std::string>{two_, one_}));
    WriteBytes(two_, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
    WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
  }
}

// Another run's record, cut short by a size limit after this run opened
// the log, or between two of this run's records, does not swallow this
// run's next record: it is ended first, and the undo names the torn line
// and puts this run's files back.
TEST_F(ChangeLogPosixTest, AnotherRunsTornLineMeanwhileSpoilsOnlyItself) {
  VORNAK_REQUIRE_STRACE();
  const std::string one = ReadBytes(one_), two = ReadBytes(two_);
  const struct {
    const char* when;
    std::vector<std::string> files;
    int torn_line;
  } cases[] = {
      {"before its first record", {one_}, 1},
      {"between its records", {two_, one_}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    WriteBytes(one_, one);
    WriteBytes(two_, two);
    std::filesystem::remove(log_);
    TempDir out, scratch;
    // The last capture's first read is held until the other run's line is
    // torn; which read that is, is counted on copies (the loader reads
    // too).
    std::vector<std::string> args = {"--log", log_}, copies = {"--log", scratch.File("log")};
    for (const std::string& file : c.files) {
      args.push_back(file);
      copies.push_back(scratch.File(fs::path(file).filename().string()));
      WriteBytes(copies.back(), ReadBytes(file));
    }
    const int read = CallNumber(Trace("pread64,write", copies), "pread64", "4096, 0) = 600",
                                c.files.size() > 1 ? "vornak-change-log/2" : "");
    ASSERT_GT(read, 0) << "the capture's read was not found";
    const Background run =
        SpawnWithFault(out, "pread64:delay_enter=1500000:when=" + std::to_string(read), args);
    ASSERT_GT(run.pid, 0);
    // Once the log holds the records of the files before the held one, the
    // run waits in the held read.
    const auto records_before = static_cast<std::ptrdiff_t>(c.files.size() - 1);
    const auto logged = [&] {
      if (!fs::exists(log_)) return false;
      const std::string text = ReadBytes(log_);
      return std::count(text.begin(), text.end(), '\n') == records_before;
    };
    for (int waited = 0; waited < 500 && !logged(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(logged()) << "the run did not log the files before the held one";
    {
      const int fd = ::open(log_.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      const std::string torn = "{\"format\":\"vornak-change";
      ASSERT_EQ(::write(fd, torn.data(), torn.size()), static_cast<ssize_t>(torn.size()));
      ::close(fd);
    }
    const int status = WaitForStatus(run.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(run.err);
    const ProgramResult undo = Repair({"--undo", log_});
    EXPECT_EQ(undo.err, "vornak-repair: " + log_ + ": line " + std::to_string(c.torn_line) +
                            " is no record of a Vornak change log; left out\n");
    EXPECT_EQ(ReadBytes(one_), one);
    EXPECT_EQ(ReadBytes(two_), two);
  }
}

// A power cut at every write-type request of a logged run over a tree, one
// at a time and side by side, on storage that keeps each file's writes
// until that file is synced, and at the cut has written back any set of
// the files with unsynced writes (each set is tried): every capture that
// changed on the disk has a record on the disk, which the undo reads and
// puts back to the original byte.
TEST_F(ChangeLogPosixTest, AfterAPowerCutAnywhereEveryChangeIsOnRecord) {
  VORNAK_REQUIRE(::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0,
                 "a FUSE file system of the test's own takes root and /dev/fuse");
  const fs::path source = logs_.path() / "disk", mount = logs_.path() / "mnt";
  const std::vector<std::pair<std::string, std::string>> images = {
      {"a-chain.avi", LabelImage(3000, {{500, "DVSD"}, {1400, "DVSD"}, {2300, "DVSD"}})},
      {"b-two.avi", LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}})},
      {"c-one.avi", LabelImage(600, {{300, "DVSD"}})},
  };
  fs::create_directories(mount);
  const std::string count = logs_.File("requests");
  // The run under the file system, cut at request `cut` (0: never) with
  // the files of `mask` written back; then unmounted.
  const std::string script =
      "fs=$1 source=$2 mount=$3 cut=$4 mask=$5 count=$6; shift 6\n"
      "\"$fs\" \"$source\" \"$mount\" \"$cut\" \"$mask\" \"$count\" -f 2>/dev/null &\n"
      "fs_pid=$!\n"
      "for i in $(seq 200); do mountpoint -q \"$mount\" && break; sleep 0.05; done\n"
      "mountpoint -q \"$mount\" || exit 99\n"
      "\"$@\"; status=$?\n"
      "fusermount3 -u \"$mount\" || fusermount -u \"$mount\"; wait $fs_pid; exit $status";
  const auto mounted = [&](long cut, unsigned mask, const std::vector<std::string>& args) {
    std::vector<std::string> line = {"/usr/bin/unshare",
                                     "-m",
                                     "/bin/sh",
                                     "-c",
                                     script,
                                     "sh",
                                     VORNAK_POWER_CUT_FS,
                                     source.string(),
                                     mount.string(),
                                     std::to_string(cut),
                                     std::to_string(mask),
                                     count};
    line.insert(line.end(), args.begin(), args.end());
    const ProgramResult run = RunProgram(line);
    if (run.exit_status == 99) SetupFailed("the file system was not mounted: " + run.err);
    return run;
  };
  const std::string log = (mount / "changes.jsonl").string();
  const auto make_disk = [&] {
    fs::remove_all(source);
    fs::create_directories(source / "tapes");
    for (const auto& [name, image] : images) WriteBytes((source / "tapes" / name).string(), image);
  };
  for (const char* jobs : {"1", "4"}) {
    const std::vector<std::string> repair = {VORNAK_REPAIR,  "-j", jobs,
                                             "--log=" + log, "-r", (mount / "tapes").string()};
    make_disk();
    ASSERT_EQ(mounted(0, 0, repair).exit_status, 0);
    const long requests = std::stol(ReadBytes(count));
    ASSERT_GT(requests, 9) << "the run's writes and syncs were not counted";
    // Four files at most hold unsynced writes: the three captures and the log.
    for (long cut = 1; cut <= requests; ++cut) {
      for (unsigned mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(std::string("-j ") + jobs + ", cut at request " + std::to_string(cut) +
                     ", files written back " + std::to_string(mask));
        make_disk();
        mounted(cut, mask, repair);
        bool changed = false;
        for (const auto& [name, image] : images) {
          changed |= ReadBytes((source / "tapes" / name).string()) != image;
        }
        if (changed) {
          ASSERT_TRUE(fs::exists(source / "changes.jsonl")) << "a capture changed with no log";
          const ProgramResult undo = mounted(0, 0, {VORNAK_REPAIR, "--undo=" + log});
          EXPECT_EQ(undo.exit_status, 0) << undo.err;
        }
        for (const auto& [name, image] : images) {
          EXPECT_EQ(ReadBytes((source / "tapes" / name).string()), image) << name;
        }
      }
    }
  }
}

// Stopped while it writes a file, the undo finishes that file and touches
// no other; run again, it puts back the rest.
TEST_F(ChangeLogPosixTest, AnInterruptedUndoLeavesEveryFileWholeAndGoesOnWhenRunAgain) {
  VORNAK_REQUIRE_STRACE();
  const std::vector<std::string> files = {two_, one_, dir_.File("d-two.avi")};
  WriteBytes(files[2], ReadBytes(two_));
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(ReadBytes(file));
  std::vector<std::string> args = {"--log", log_};
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(Repair(args).exit_status, 0);
  std::vector<std::string> repaired;
  for (const std::string& file : files) repaired.push_back(ReadBytes(file));

  // The first write of the undo (the newest record's file) is held; the
  // signal comes meanwhile.
  const std::string trace = logs_.File("trace");
  const pid_t strace = SpawnProgram(
      UnderStrace(trace, "pwrite64", "pwrite64:delay_exit=1500000:when=1", {"--undo", log_}), 1, 2);
  ASSERT_GT(strace, 0);
  const pid_t undo = WaitForTracedCall(
      trace, [](const std::string& line) { return line.find("pwrite64(") != std::string::npos; });
  ASSERT_GT(undo, 0) << "the undo wrote nothing";
  ::kill(undo, SIGTERM);
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadBytes(files[2]), before[2]) << "the file in hand is finished";
  EXPECT_EQ(ReadBytes(files[1]), repaired[1]) << "no file after the signal";
  EXPECT_EQ(ReadBytes(files[0]), repaired[0]) << "no file after the signal";

  const ProgramResult again = Repair({"--undo", log_});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadBytes(files[i]), before[i]);
}

// Runs logging to one file at once: each record is one append, whole.
TEST_F(ChangeLogPosixTest, RunsLoggingAtOnceKeepTheirRecordsWhole) {
  constexpr int kEach = 1000;
  const std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  const int quiet = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(quiet, 0);
  std::vector<pid_t> runs;
  for (const char* batch : {"x", "y"}) {
    std::vector<std::string> line = {VORNAK_REPAIR, "--log", log_};
    for (int i = 0; i < kEach; ++i) {
      line.push_back(dir_.File(std::string(batch) + std::to_string(i) + ".avi"));
      WriteBytes(line.back(), image);
    }
    runs.push_back(SpawnProgram(line, quiet, 2));
    ASSERT_GT(runs.back(), 0);
  }
  for (const pid_t run : runs) EXPECT_EQ(WaitForExit(run), 0);
  ::close(quiet);
  const ProgramResult check = Repair({"--check", "--undo", log_});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 2 * kEach);
}

}  // namespace
}  // namespace vornak::testing
