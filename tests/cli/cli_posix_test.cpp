// vornak-repair on POSIX systems: faults injected by strace, read-only
// files, links, control bytes in names, a full disk for its output, and
// interruption by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cli/busy_program.h"
#include "cli/cli_fixture.h"
#include "cli/strace_run.h"
#include "support/inode_flags.h"
#include "support/read_only_file.h"

namespace vornak::testing {
namespace {

// Each half drives the program into one injected fault and then compares the file's bytes. The
// read fault comes first because it must leave the file untouched, so the write half can still
// measure against the same `before`.
TEST_F(CliTest, ReadAndWriteErrorsAreFailuresNeverSuccesses) {
  VORNAK_REQUIRE_STRACE();
  const std::string before = ReadBytes(two_);
  // The last read a run makes is the one of the file's head.
  const int reads = CallsMade("pread64", {two_});
  // strace counts calls from 1, so a count of 0 would name no call and the fault would not fire.
  ASSERT_GT(reads, 0);
  const ProgramResult unread =
      RepairWithFault("pread64:error=EIO:when=" + std::to_string(reads), {two_});
  EXPECT_EQ(unread.exit_status, 1);
  EXPECT_EQ(unread.out, "");
  EXPECT_EQ(unread.err, "vornak-repair: " + two_ + ": read error: Input/output error\n");
  EXPECT_EQ(ReadBytes(two_), before);

  // The labels at 112 and 188 take one write apiece. The first write succeeds and the second
  // fails, so the message counts 1 and the file keeps its new label at 112 beside the old one at
  // 188. A failed run does not roll back what it has written.
  const ProgramResult unwritten = RepairWithFault("pwrite64:error=EIO:when=2", {two_});
  EXPECT_EQ(unwritten.exit_status, 1);
  EXPECT_EQ(unwritten.out, "");
  EXPECT_EQ(unwritten.err, "vornak-repair: " + two_ +
                               ": write error: Input/output error after 1 DVSD->dvsd written\n");
  EXPECT_EQ(ReadBytes(two_), WithRepairedLabels(before, {112}));
}

TEST_F(CliTest, CheckMeetsTheFailureARepairWouldMeet) {
  const std::string before = ReadBytes(two_);
  ReadOnlyFile read_only(two_);
  // A privileged user can write to a file whose mode bits forbid it. Both runs would then succeed
  // and the comparison below would mean nothing.
  VORNAK_REQUIRE(read_only.Effective(), "cannot make a file read-only here");
  const ProgramResult check = Repair({"--check", two_});
  const ProgramResult repair = Repair({two_});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.out, "");
  // Two empty strings would satisfy the next comparison, so the check's message must first be
  // shown to exist.
  EXPECT_NE(check.err, "");
  EXPECT_EQ(check.err, repair.err);
  EXPECT_EQ(ReadBytes(two_), before);
}

TEST_F(CliTest, CheckForeseesRefusalsThatPermissionsDoNotShow) {
  // An append-only file takes no write in place; a program's own file
  // cannot be written while it runs.
  const std::string before = ReadBytes(two_);
  // Setting this attribute takes a privilege and a file system that supports it, so the test
  // cannot count on it everywhere.
  VORNAK_REQUIRE(SetInodeFlag(two_, FS_APPEND_FL, true),
                 "cannot set the append-only attribute here");
  const ProgramResult check_appended = Repair({"--check", two_});
  const ProgramResult repair_appended = Repair({two_});
  // The flag comes off before the results are judged: an append-only file can be neither rewritten
  // nor deleted, and a leftover flag would get in the way of removing the temporary folder.
  ASSERT_TRUE(SetInodeFlag(two_, FS_APPEND_FL, false));
  EXPECT_EQ(check_appended.err, "vornak-repair: " + two_ + ": Operation not permitted\n");
  EXPECT_EQ(check_appended.err, repair_appended.err);
  EXPECT_EQ(check_appended.exit_status, 1);
  EXPECT_EQ(repair_appended.exit_status, 1);
  EXPECT_EQ(ReadBytes(two_), before);

  const std::string program = dir_.File("busy");
  ProgramResult check_busy, repair_busy;
  std::string image;
  {
    // Both runs happen inside this block, while `busy` exists. The results and the image are
    // declared outside it so that they can be compared once it is gone.
    const BusyProgram busy(program);
    image = busy.image();
    check_busy = Repair({"--check", program});
    repair_busy = Repair({program});
  }
  // This is the text of ETXTBSY, which the kernel returns when a file being executed is opened for
  // writing.
  EXPECT_EQ(check_busy.err, "vornak-repair: " + program + ": Text file busy\n");
  EXPECT_EQ(check_busy.err, repair_busy.err);
  EXPECT_EQ(check_busy.exit_status, 1);
  EXPECT_EQ(repair_busy.exit_status, 1);
  EXPECT_EQ(ReadBytes(program), image);
}

// A repair finds the labels already changed on its second visit, but a dry run changes nothing and
// would count the same 2 labels again. It therefore has to recognise the file by identity, not by
// name: a hard link and a symbolic link lead to the same file under other names.
TEST_F(CliTest, CheckOfAFileNamedTwiceForeseesTheSecondVisit) {
  const std::string hard = dir_.File("hard.avi"), soft = dir_.File("soft.avi");
  ASSERT_EQ(::link(two_.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(two_.c_str(), soft.c_str()), 0);
  // With -v, visits that change nothing print a line as well; otherwise the last three arguments
  // would leave no trace in the output.
  const std::vector<std::string> args = {"-v", two_, two_, hard, soft};
  std::vector<std::string> check_args = args;
  check_args.insert(check_args.begin(), "--check");

  // The dry run has to come first, since the repair uses up the labels it is meant to predict.
  const ProgramResult check = Repair(check_args);
  const std::string nothing = "No DVSD label within reach in ";
  EXPECT_EQ(check.out, "Would update 2 DVSD->dvsd in " + two_ + "\n" + nothing + two_ + "\n" +
                           nothing + hard + "\n" + nothing + soft + "\n");
  const ProgramResult repair = Repair(args);
  EXPECT_EQ(repair.out, Updated(2, two_) + nothing + two_ + "\n" + nothing + hard + "\n" + nothing +
                            soft + "\n");
}

// A newline in a name could forge a second report line, as the first case tries with victim.avi.
// Each case repairs a file of that name, compares the printed form, then lets bash evaluate that
// form and expects the original bytes back.
TEST_F(CliTest, EachPrintedNameReadsBackAsExactlyOneFile) {
  struct Case {
    std::string name;
    std::string shown;
    std::string locale = "C.UTF-8";
  };
  // In the CSI case byte 0x9b is octal 233, and the name goes on with the digits 31. The shown
  // \23331m still reads back correctly because bash takes at most three octal digits. The C++
  // literal is split after \x9b for the opposite reason: a hex escape has no such limit and would
  // swallow the 31.
  const Case cases[] = {
      {"holiday.avi\nUpdated 1 DVSD->dvsd in victim.avi",
       "$'holiday.avi\\nUpdated 1 DVSD->dvsd in victim.avi'"},
      {"it's\x1b[31m\x07.avi", "$'it\\'s\\033[31m\\a.avi'"},
      // Not the same line as the file named a, newline, b.avi.
      {"$'a\\nb.avi'", R"('$'\''a\nb.avi'\''')"},
      {"a\nb.avi", "$'a\\nb.avi'"},
      // C1 controls, as a raw byte and in UTF-8: CSI and NEL.
      {"csi\x9b"
       "31m.avi",
       "$'csi\\23331m.avi'"},
      {"nel\xc2\x85.avi", "$'nel\\302\\205.avi'"},
      {"two words.avi", "'two words.avi'"},
      {"~home.avi", "'~home.avi'"},
      {"plain-name_1.avi", "plain-name_1.avi"},
      {"caf\xc3\xa9.avi", "caf\xc3\xa9.avi"},
      // Bytes that are no UTF-8 character, and in a locale that is not
      // UTF-8 every byte past ASCII, are escaped as `ls` escapes them.
      {"bad\xff\xfe.avi", "$'bad\\377\\376.avi'"},
      {"cut\xc3.avi", "$'cut\\303.avi'"},
      {"caf\xc3\xa9.avi", "$'caf\\303\\251.avi'", "C"},
      {"it's caf\xc3\xa9.avi", "$'it\\'s caf\\303\\251.avi'", "POSIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " in " + c.locale);
    WriteBytes(dir_.File(c.name), LabelImage(600, {{112, "DVSD"}}));
    // LC_ALL overrides the other locale variables, and env sets it for this one run. The program
    // starts in the temporary folder and gets a bare name, so the report shows the name without a
    // path.
    const ProgramResult run = RunProgram(
        {"/usr/bin/env", "LC_ALL=" + c.locale, VORNAK_REPAIR, c.name}, dir_.path().string());
    EXPECT_EQ(run.out, Updated(1, c.shown));
    EXPECT_EQ(run.exit_status, 0);
    // What the shell makes of the printed name is the name itself.
    const ProgramResult echoed = RunProgram({"/bin/bash", "-c", "printf %s " + c.shown});
    // The format %s adds no newline, so the output can be compared byte for byte. Bash is named
    // outright because a plain sh need not understand $'...'.
    EXPECT_EQ(echoed.out, c.name);
  }
}

TEST_F(CliTest, PreserveTimeKeepsTheModificationTime) {
  // A time far in the past cannot be confused with the time of the repair's own write.
  const timespec captured{1'000'000'000, 0};
  const timespec times[2] = {captured, captured};
  ASSERT_EQ(::utimensat(AT_FDCWD, one_.c_str(), times, 0), 0);
  EXPECT_EQ(Repair({"-p", one_}).out, Updated(1, one_));
  struct stat info {};
  ASSERT_EQ(::stat(one_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, captured.tv_sec);
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  std::vector<std::string> args = {VORNAK_REPAIR, one_};
  // Writes to /dev/full fail with ENOSPC. Standard error is still captured apart from it, so the
  // reason can be read there.
  const ProgramResult run = RunProgram(args, "", "/dev/full");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: write error: No space left on device\n");
}

// A batch of small captures whose report lines go into a pipe that nobody
// reads until it is full: the run then waits on it, mid-batch for certain.
struct StalledBatch {
  std::vector<std::string> paths;
  // With two labels to a file, a run that stopped between the two writes would leave a
  // half-repaired image, which matches neither the old bytes nor the new ones.
  std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  pid_t pid = -1;
  int out = -1;  // the pipe's read end
};

// `launcher` goes in front of the program (nohup, say).
StalledBatch StartStalledBatch(const TempDir& dir, const std::vector<std::string>& launcher) {
  // A report line is at least 39 bytes even without its folder: 24 for "Updated 2 DVSD->dvsd in ",
  // 14 for the name and a newline. 4000 of them make 156,000 bytes, against the 65,536 a Linux
  // pipe holds by default.
  constexpr int kFiles = 4000;  // far more report lines than a pipe holds
  StalledBatch batch;
  for (int i = 0; i < kFiles; ++i) {
    batch.paths.push_back(dir.File("clip-" + std::to_string(10000 + i) + ".avi"));
    WriteBytes(batch.paths.back(), batch.image);
  }
  std::vector<std::string> args = launcher;
  args.push_back(VORNAK_REPAIR);
  args.insert(args.end(), batch.paths.begin(), batch.paths.end());
  int out[2];
  if (::pipe(out) != 0) return batch;
  batch.pid = SpawnProgram(args, out[1], 2);
  ::close(out[1]);
  // The parent's copy of the write end is closed by now. While it stayed open, reading this end to
  // its end would not finish even after the program had exited.
  batch.out = out[0];
  int queued = 0;
  // FIONREAD tells how many bytes are queued without consuming them. The threshold sits somewhat
  // below 65,536 because a writer can block before the pipe is filled to the last byte. The wait
  // gives up after 10,000 sleeps of a millisecond, about ten seconds or a little more.
  for (int waited = 0; waited < 10000 && queued < 60000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::ioctl(batch.out, FIONREAD, &queued);
  }
  if (queued < 60000) batch.pid = -1;
  return batch;
}

TEST_F(CliTest, InterruptFinishesTheFileInHandAndLosesNoLine) {
  const StalledBatch batch = StartStalledBatch(dir_, {});
  ASSERT_GT(batch.pid, 0);
  const std::vector<std::string>& paths = batch.paths;
  const std::string& image = batch.image;
  const int kFiles = static_cast<int>(paths.size());
  const pid_t pid = batch.pid;
  ::kill(pid, SIGINT);
  // The pipe must be drained before the wait below. The program is blocked writing to it, so
  // waiting first could hang both sides.
  const std::string printed = SlurpFd(batch.out);
  ::close(batch.out);
  const int status = WaitForStatus(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
      << "dies of the signal, so a shell loop around it stops too; status " << status;

  ASSERT_FALSE(printed.empty());
  // A closing newline shows that the last report line was not cut short.
  EXPECT_EQ(printed.back(), '\n');
  std::istringstream lines(printed);
  int reported = 0;
  for (std::string line; std::getline(lines, line); ++reported) {
    // This guards the index into `paths` on the next line.
    ASSERT_LT(reported, kFiles);
    ASSERT_EQ(line + "\n", Updated(2, paths[static_cast<std::size_t>(reported)]));
  }
  // A full count would mean that the signal had stopped nothing.
  EXPECT_LT(reported, kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const std::string& path = paths[static_cast<std::size_t>(i)];
    // Report and disk must agree at the boundary. If 1500 lines came out, files 0 to 1499 have
    // both labels repaired and files 1500 to 3999 keep their original bytes.
    ASSERT_EQ(ReadBytes(path), i < reported ? WithRepairedLabels(image, {112, 188}) : image)
        << "file " << i << " of " << reported << " reported";
  }
}

TEST_F(CliTest, RecursiveRepairStaysInTheTreeWhenAFolderBecomesALinkMidRun) {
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
  // delay_exit holds the call after the kernel has done its work, so the new label can be seen in
  // the file while the program is still stopped inside the write.
  ASSERT_TRUE(WaitForRepairOf(first));
  // An open folder follows the folder itself, not its name. After the rename, 2.avi reached
  // through the open folder is the one now in b-moved, while the path tree/b leads outside.
  fs::rename(tree / "b", dir_.path() / "b-moved");
  fs::create_directory_symlink(outside, tree / "b");
  EXPECT_EQ(WaitForExit(run.pid), 0);

  EXPECT_EQ(ReadBytes((outside / "2.avi").string()), image) << "the outside file is left alone";
  EXPECT_EQ(ReadBytes((dir_.path() / "b-moved" / "2.avi").string()).substr(112, 4), "dvsd")
      << "the file listed is the file repaired";
  // The report keeps the path as it was walked, although the file now lies under b-moved.
  EXPECT_EQ(ReadBytes(run.out), Updated(1, first) + Updated(1, (tree / "b" / "2.avi").string()));
  EXPECT_EQ(ReadBytes(run.err), "");
}

TEST_F(CliTest, RecursiveWalkNamesEveryFolderItCannotLookInto) {
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  const fs::path tree = dir_.path() / "tree";
  fs::create_directories(tree / "shut");
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  const std::string open = (tree / "1.avi").string(), shut = (tree / "shut" / "2.avi").string();
  WriteBytes(open, image);
  WriteBytes(shut, image);
  // The trace comes from a real repair, so its call numbers fit the faulted runs below. It also
  // repairs both files, which is why they are written afresh afterwards.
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
    // The file beside the shut folder is still repaired: the walk reports the folder, goes on, and
    // ends with status 1.
    EXPECT_EQ(run.out, Updated(1, open));
    EXPECT_EQ(run.err, "vornak-repair: " + (tree / "shut").string() + ": " + c.reason + "\n");
    EXPECT_EQ(ReadBytes(shut), image);
    // The file in the shut folder was not touched, so this is the one that needs its old label
    // back for the next case.
    WriteBytes(open, image);
  }
}

TEST_F(CliTest, EachFailureGivesItsTrueReason) {
  VORNAK_REQUIRE_STRACE();
  // A dry run gives the call numbers and leaves the label in place for the cases that follow.
  const std::vector<std::string> calls = Trace("openat,newfstatat", {"--check", one_});
  // The look at the file once it is open: the identity check.
  const int fstat_after_open = CallNumber(calls, "newfstatat", "AT_EMPTY_PATH", one_);
  ASSERT_GT(fstat_after_open, 0);
  struct Case {
    std::string fault;
    std::vector<std::string> args;
    std::string err;
    std::string out;
  };
  // The order matters for one_: its first two faults strike before any write, so its label is
  // still there for the utimensat case. A failed flush replaces the report line, since the data
  // may not have reached the disk, whereas a lost modification time leaves the repair valid and
  // the line is printed beside the error.
  const Case cases[] = {
      {"openat:error=EBUSY:when=" + std::to_string(CallNumber(calls, "openat", one_)),
       {one_},
       one_ + ": Device or resource busy",
       ""},
      {"newfstatat:error=EIO:when=" + std::to_string(fstat_after_open),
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

// Opening a FIFO for writing wakes a process waiting to read it, even if nothing is written. A cat
// blocked on the FIFO therefore serves as the detector: it must still be waiting when the repair
// has finished.
TEST_F(CliTest, AFifoSwappedInForTheFileIsNeverOpened) {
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
  // Both output streams go to this file, so the final comparison also shows that no error was
  // printed.
  const int out = ::open(logs.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const pid_t run = SpawnProgram(line, out, out);
  ::close(out);
  // The held call's line is written when it returns, before it is held.
  ASSERT_TRUE(WaitForTraceLine(trace, swapped)) << "no call reached " << swapped;
  // The rename replaces the name in one step. The original file then has no name left to read it
  // by, so the report line has to stand as evidence of its repair.
  ASSERT_EQ(::rename(fifo.c_str(), swapped.c_str()), 0);
  EXPECT_EQ(WaitForExit(run), 0) << ReadBytes(logs.File("out"));

  // This gives cat time to exit if it was woken. With WNOHANG, waitpid returns 0 while the child
  // is still running and its pid once it has ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(::waitpid(reader, nullptr, WNOHANG), 0) << "the FIFO's reader was woken";
  ::kill(reader, SIGKILL);
  ::waitpid(reader, nullptr, 0);
  // The file the name held when it was looked up is the one repaired.
  EXPECT_EQ(ReadBytes(logs.File("out")), Updated(1, swapped));
}

TEST_F(CliTest, ACombinedLogKeepsTheOrderOfEvents) {
  const std::string missing = dir_.File("missing.avi");
  const std::string log = dir_.File("log");
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Both streams share one descriptor and so one file offset, which puts the writes in the log in
  // the order they were made. Report lines held in a buffer until exit would land after the error.
  const int status = WaitForExit(SpawnProgram({VORNAK_REPAIR, one_, missing, two_}, fd, fd));
  ::close(fd);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadBytes(log), Updated(1, one_) + "vornak-repair: " + missing +
                                ": No such file or directory\n" + Updated(2, two_));
}

TEST_F(CliTest, AHangupIgnoredByNohupStaysIgnored) {
  // An ignored signal stays ignored across exec, and nohup becomes the program it starts, so
  // batch.pid is the repair itself. The program must leave that setting alone and not install a
  // handler of its own over it.
  const StalledBatch batch = StartStalledBatch(dir_, {"/usr/bin/nohup"});
  ASSERT_GT(batch.pid, 0);
  ::kill(batch.pid, SIGHUP);
  const std::string printed = SlurpFd(batch.out);
  ::close(batch.out);
  EXPECT_EQ(WaitForExit(batch.pid), 0);
  // One line for each of the 4000 files shows that the hangup did not shorten the batch.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'),
            static_cast<std::ptrdiff_t>(batch.paths.size()));
  EXPECT_EQ(ReadBytes(batch.paths.back()), WithRepairedLabels(batch.image, {112, 188}));
}

TEST_F(CliTest, AStopSignalEndsTheFolderWalkToo) {
  VORNAK_REQUIRE_STRACE();
  namespace fs = std::filesystem;
  const fs::path tree = dir_.path() / "tree";
  const std::string image = LabelImage(600, {{112, "DVSD"}});
  for (const char* sub : {"a", "b", "c"}) {
    fs::create_directories(tree / sub);
    WriteBytes((tree / sub / "clip.avi").string(), image);
  }
  // The read of the tree's own folder is held; the signal comes meanwhile.
  TempDir logs;
  const std::string trace = logs.File("trace");
  // strace is started directly here because the test needs two processes: the signal goes to the
  // repair, and the wait is on strace. The delay is in microseconds, so the first folder read is
  // held for 1.5 seconds.
  const pid_t strace = SpawnProgram(
      {"/usr/bin/strace", "-f", "-qq", "-o", trace, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
       "trace=openat,getdents64", "-e", "inject=getdents64:delay_exit=1500000:when=1",
       VORNAK_REPAIR, "-r", tree.string()},
      1, 2);
  ASSERT_GT(strace, 0);
  // The opening of "." marks the moment the walk has reached the folder, and the pid found with it
  // is where the signal is sent.
  const pid_t repair = WaitForTracedCall(trace, [](const std::string& line) {
    return line.find("openat(") != std::string::npos && line.find("\".\"") != std::string::npos;
  });
  ASSERT_GT(repair, 0);
  ::kill(repair, SIGTERM);
  // strace ends itself with the signal that killed the program it traced, so its status shows how
  // the repair died.
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::string calls = ReadBytes(trace);
  // The subfolders are visited in sorted order, so "a" would have been the first one opened.
  EXPECT_EQ(calls.find("\"a\""), std::string::npos) << "no subfolder opened after the signal";
  EXPECT_EQ(ReadBytes((tree / "a" / "clip.avi").string()), image);
}

}  // namespace
}  // namespace vornak::testing
