// Repairs on POSIX systems: read and write errors injected by strace,
// each failure's true reason, kept times, a FIFO swapped in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(RepairTest, ReadAndWriteErrorsAreFailuresNeverSuccesses) {
  VORNAK_REQUIRE_STRACE();
  const std::string before = ReadBytes(two_);
  // The last read a run makes is the one of the file's head.
  const int reads = CallsMade("pread64", {two_});
  ASSERT_GT(reads, 0);
  const ProgramResult unread =
      RepairWithFault("pread64:error=EIO:when=" + std::to_string(reads), {two_});
  EXPECT_EQ(unread.exit_status, 1);
  EXPECT_EQ(unread.out, "");
  EXPECT_EQ(unread.err, "vornak-repair: " + two_ + ": read error: Input/output error\n");
  EXPECT_EQ(ReadBytes(two_), before);

  const ProgramResult unwritten = RepairWithFault("pwrite64:error=EIO:when=2", {two_});
  EXPECT_EQ(unwritten.exit_status, 1);
  EXPECT_EQ(unwritten.out, "");
  EXPECT_EQ(unwritten.err, "vornak-repair: " + two_ +
                               ": write error: Input/output error after 1 DVSD->dvsd written\n");
  // Written last to first: the label left is the first, which a run
  // again reaches and finishes.
  EXPECT_EQ(ReadBytes(two_), WithRepairedLabels(before, {188}));
  EXPECT_EQ(Repair({two_}).out, Updated(1, two_));
  EXPECT_EQ(ReadBytes(two_), WithRepairedLabels(before, {112, 188}));
}

// A tree of captures whose later labels are reachable only from the
// earlier ones, stopped at every label write a run makes, with and without a change log, one at a
// time and side by side (where each worker counts its own writes, so the kill comes at the first to
// reach the count): running the repair again leaves the bytes of one uninterrupted repair, the dry
// run before it predicts exactly that rerun, and the undo then gives back every original byte, and
// one at a time every original date.
TEST_F(RepairTest, EveryStoppedRepairIsFinishedByRunningItAgain) {
  VORNAK_REQUIRE_STRACE();
  const fs::path tapes = dir_.path() / "tapes";
  const std::vector<std::pair<std::string, std::string>> images = {
      {"a-chain.avi", LabelImage(3000, {{500, "DVSD"}, {1400, "DVSD"}, {2300, "DVSD"}})},
      {"b-two.avi", LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}})},
      {"c-one.avi", LabelImage(600, {{300, "DVSD"}})},
  };
  const std::vector<std::vector<std::size_t>> labels = {{500, 1400, 2300}, {112, 188}, {300}};
  TempDir logs;
  // Each capture dated long before the run, to the nanosecond.
  const timespec dated{1'000'000'000, 123'456'789};
  const auto make_tree = [&] {
    fs::remove_all(tapes);
    fs::create_directories(tapes);
    for (const auto& [name, image] : images) {
      const std::string path = (tapes / name).string();
      WriteBytes(path, image);
      const timespec times[2] = {dated, dated};
      if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) SetupFailed("cannot date " + path);
    }
  };
  for (const char* jobs : {"1", "4"}) {
    for (const bool logged : {false, true}) {
      // The label writes of an uninterrupted run; the records' own are
      // held to their labels by AFileIsNeverChangedBeforeItsRecordIsWritten.
      make_tree();
      std::vector<std::string> args = {"-j", jobs, "-r", tapes.string()};
      if (logged) args.insert(args.begin(), "--log=" + logs.File("counted.jsonl"));
      int writes = 0;
      for (const std::string& call : Trace("pwrite64", args)) {
        writes += call.find("pwrite64(") != std::string::npos;
      }
      ASSERT_EQ(writes, 6);
      // Side by side each worker counts its own: the chain's three at most.
      if (std::string(jobs) != "1") writes = 3;
      for (int write = 1; write <= writes; ++write) {
        SCOPED_TRACE(std::string("-j ") + jobs + (logged ? ", logged" : "") +
                     ", stopped at write " + std::to_string(write));
        make_tree();
        const std::string log = logs.File("changes-" + std::to_string(write) + ".jsonl");
        fs::remove(log);
        args = {"-j", jobs, "-r", tapes.string()};
        if (logged) args.insert(args.begin(), "--log=" + log);
        const ProgramResult stopped =
            RepairWithFault(std::string(logged ? "pwrite64,write" : "pwrite64") +
                                ":signal=SIGKILL:when=" + std::to_string(write),
                            args);
        ASSERT_EQ(stopped.exit_status, 128 + SIGKILL) << stopped.err;
        const ProgramResult check = Repair({"--check", "-r", tapes.string()});
        const ProgramResult again = Repair(args);
        EXPECT_EQ(again.exit_status, 0) << again.err;
        std::string predicted = check.out;
        for (std::size_t at; (at = predicted.find("Would update")) != std::string::npos;) {
          predicted.replace(at, 12, "Updated");
        }
        EXPECT_EQ(again.out, predicted) << "the dry run predicts the rerun";
        for (std::size_t i = 0; i < images.size(); ++i) {
          EXPECT_EQ(ReadBytes((tapes / images[i].first).string()),
                    WithRepairedLabels(images[i].second, labels[i]))
              << images[i].first;
        }
        if (!logged) continue;
        const ProgramResult undo = Repair({"--undo=" + log});
        EXPECT_EQ(undo.exit_status, 0) << undo.err;
        for (const auto& [name, image] : images) {
          const std::string path = (tapes / name).string();
          EXPECT_EQ(ReadBytes(path), image) << name;
          // One at a time every stop falls before a label's or a record's
          // write, never between a file's last label and its date; side by
          // side one worker's stop may land there for another's file, which
          // then keeps the stop's date (no record tells it from a later
          // edit).
          if (std::string(jobs) != "1") continue;
          struct stat info {};
          ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
          EXPECT_EQ(info.st_mtim.tv_sec, dated.tv_sec) << name;
          EXPECT_EQ(info.st_mtim.tv_nsec, dated.tv_nsec) << name;
        }
      }
    }
  }
}

TEST_F(RepairTest, PreserveTimeKeepsTheModificationTime) {
  const timespec captured{1'000'000'000, 0};
  const timespec times[2] = {captured, captured};
  ASSERT_EQ(::utimensat(AT_FDCWD, one_.c_str(), times, 0), 0);
  EXPECT_EQ(Repair({"-p", one_}).out, Updated(1, one_));
  struct stat info {};
  ASSERT_EQ(::stat(one_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, captured.tv_sec);
}

TEST_F(RepairTest, EachFailureGivesItsTrueReason) {
  VORNAK_REQUIRE_STRACE();
  const std::vector<std::string> calls = Trace("openat,statx", {"--check", one_});
  // The look at the file once it is open: the identity check.
  const int fstat_after_open = CallNumber(calls, "statx", "AT_EMPTY_PATH", one_);
  ASSERT_GT(fstat_after_open, 0);
  struct Case {
    std::string fault;
    std::vector<std::string> args;
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {"openat:error=EBUSY:when=" + std::to_string(CallNumber(calls, "openat", one_)),
       {one_},
       one_ + ": Device or resource busy",
       ""},
      {"statx:error=EIO:when=" + std::to_string(fstat_after_open),
       {one_},
       one_ + ": Input/output error",
       ""},
      {"fdatasync:error=EIO",
       {"--sync", two_},
       two_ + ": flush error: Input/output error; the 2 DVSD->dvsd written may not be on the disk",
       ""},
      {"utimensat:error=EPERM",
       {"-p", one_},
       one_ + ": could not keep the modification time: Operation not permitted",
       Updated(1, one_)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const ProgramResult run = RepairWithFault(c.fault, c.args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "vornak-repair: " + c.err + "\n");
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(RepairTest, AFifoSwappedInForTheFileIsNeverOpened) {
  VORNAK_REQUIRE_STRACE();
  const std::string swapped = dir_.File("swapped.avi"), fifo = dir_.File("fifo");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  WriteBytes(swapped, image);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader waits for a writer, as a program reading a pipe does; a
  // writer that came and went would leave it an end of file.
  const pid_t reader = SpawnProgram({"/bin/cat", fifo}, 1, 2);
  ASSERT_GT(reader, 0);

  // The first call that reaches the file by its name is held; meanwhile
  // the FIFO is renamed over it.
  TempDir logs;
  const std::string trace = logs.File("trace");
  const std::vector<std::string> line =
      UnderStrace(trace, "openat,newfstatat,stat",
                  "openat,newfstatat,stat:delay_exit=3000000:when=1", {swapped}, swapped);
  const int out = ::open(logs.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const pid_t run = SpawnProgram(line, out, out);
  ::close(out);
  // The held call's line is written when it returns, before it is held.
  ASSERT_TRUE(WaitForTraceLine(trace, swapped)) << "no call reached " << swapped;
  ASSERT_EQ(::rename(fifo.c_str(), swapped.c_str()), 0);
  EXPECT_EQ(WaitForExit(run), 0) << ReadBytes(logs.File("out"));

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(::waitpid(reader, nullptr, WNOHANG), 0) << "the FIFO's reader was woken";
  ::kill(reader, SIGKILL);
  ::waitpid(reader, nullptr, 0);
  // The file the name held when it was looked up is the one repaired.
  EXPECT_EQ(ReadBytes(logs.File("out")), Updated(1, swapped));
}

}  // namespace
}  // namespace vornak::testing
