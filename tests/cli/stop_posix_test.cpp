// Stop signals: the file in hand finished, every line owed printed, no
// new file started, and nohup respected.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"

namespace vornak::testing {
namespace {

// A batch of small captures whose report lines go into a pipe that nobody
// reads until it is full: the run then waits on it, mid-batch for certain.
struct StalledBatch {
  std::vector<std::string> paths;
  std::string image = LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}});
  // Stays -1 if the pipe cannot be made, and goes back to -1 if the run never filled it, so each
  // test checks for a pid above 0 before it sends a signal: kill with -1 would reach every process
  // the user may signal.
  pid_t pid = -1;
  int out = -1;  // the pipe's read end
};

// `launcher` goes in front of the program (nohup, say).
StalledBatch StartStalledBatch(const TempDir& dir, const std::vector<std::string>& launcher) {
  constexpr int kFiles = 4000;  // far more report lines than a pipe holds
  StalledBatch batch;
  for (int i = 0; i < kFiles; ++i) {
    // Counting from 10000 keeps every name equally long, clip-10000.avi to clip-13999.avi, so all
    // report lines have the same length.
    batch.paths.push_back(dir.File("clip-" + std::to_string(10000 + i) + ".avi"));
    WriteBytes(batch.paths.back(), batch.image);
  }
  std::vector<std::string> args = launcher;
  args.push_back(VORNAK_REPAIR);
  args.insert(args.end(), batch.paths.begin(), batch.paths.end());
  int out[2];
  if (::pipe(out) != 0) return batch;
  // The test's own write end is closed right after the spawn; while it stayed open, a read of the
  // pipe to its end would never finish.
  batch.pid = SpawnProgram(args, out[1], 2);
  ::close(out[1]);
  batch.out = out[0];
  int queued = 0;
  // FIONREAD asks how many bytes lie unread without taking any out. 60000 is a little under the
  // 65536 a Linux pipe holds by default, since a line that no longer fits stalls the writer before
  // the pipe is quite full. The wait gives up after 10000 rounds of 1 ms.
  for (int waited = 0; waited < 10000 && queued < 60000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::ioctl(batch.out, FIONREAD, &queued);
  }
  if (queued < 60000) batch.pid = -1;
  return batch;
}

TEST_F(StopTest, InterruptFinishesTheFileInHandAndLosesNoLine) {
  const StalledBatch batch = StartStalledBatch(dir_, {});
  ASSERT_GT(batch.pid, 0);
  const std::vector<std::string>& paths = batch.paths;
  const std::string& image = batch.image;
  const int kFiles = static_cast<int>(paths.size());
  const pid_t pid = batch.pid;
  ::kill(pid, SIGINT);
  // Draining the pipe lets the stalled run move again, so this has to come before the wait for its
  // exit; the other way round, both sides would wait for ever.
  const std::string printed = SlurpFd(batch.out);
  ::close(batch.out);
  const int status = WaitForStatus(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
      << "dies of the signal, so a shell loop around it stops too; status " << status;

  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\n');
  std::istringstream lines(printed);
  int reported = 0;
  // Line n has to name file n, so when the loop ends `reported` is both the number of lines and
  // the index of the first file without one.
  for (std::string line; std::getline(lines, line); ++reported) {
    ASSERT_LT(reported, kFiles);
    ASSERT_EQ(line + "\n", Updated(2, paths[static_cast<std::size_t>(reported)]));
  }
  // Fewer lines than files proves that the signal cut the batch short; a run that got through all
  // 4000 would show nothing about stopping.
  EXPECT_LT(reported, kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const std::string& path = paths[static_cast<std::size_t>(i)];
    // With 1700 lines printed, files 0 to 1699 must have both labels rewritten and files 1700 to
    // 3999 must be untouched: no file is half done, and none is changed without its line.
    ASSERT_EQ(ReadBytes(path), i < reported ? WithRepairedLabels(image, {112, 188}) : image)
        << "file " << i << " of " << reported << " reported";
  }
}

// nohup sets SIGHUP to be ignored and the program inherits that across exec; a handler installed
// regardless would end the batch early.
TEST_F(StopTest, AHangupIgnoredByNohupStaysIgnored) {
  const StalledBatch batch = StartStalledBatch(dir_, {"/usr/bin/nohup"});
  ASSERT_GT(batch.pid, 0);
  ::kill(batch.pid, SIGHUP);
  const std::string printed = SlurpFd(batch.out);
  ::close(batch.out);
  EXPECT_EQ(WaitForExit(batch.pid), 0);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'),
            static_cast<std::ptrdiff_t>(batch.paths.size()));
  EXPECT_EQ(ReadBytes(batch.paths.back()), WithRepairedLabels(batch.image, {112, 188}));
}

TEST_F(StopTest, AStopSignalEndsTheFolderWalkToo) {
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
  // The first getdents64 is held for 1.5 s on its way out, which leaves time for the signal to
  // land during the walk. openat is traced as well, to show when the walk has begun and which
  // folders it opened.
  const pid_t strace = SpawnProgram(
      {"/usr/bin/strace", "-f", "-qq", "-o", trace, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
       "trace=openat,getdents64", "-e", "inject=getdents64:delay_exit=1500000:when=1",
       VORNAK_REPAIR, "-r", tree.string()},
      1, 2);
  ASSERT_GT(strace, 0);
  // The signal must go to the traced program, whose id starts its line in the trace; `strace`
  // holds the tracer's own id.
  const pid_t repair = WaitForTracedCall(trace, [](const std::string& line) {
    return line.find("openat(") != std::string::npos && line.find("\".\"") != std::string::npos;
  });
  ASSERT_GT(repair, 0);
  ::kill(repair, SIGTERM);
  // strace ends by the same signal that killed the program it traced, so its status stands for the
  // repair's.
  const int status = WaitForStatus(strace);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::string calls = ReadBytes(trace);
  EXPECT_EQ(calls.find("\"a\""), std::string::npos) << "no subfolder opened after the signal";
  EXPECT_EQ(ReadBytes((tree / "a" / "clip.avi").string()), image);
}

}  // namespace
}  // namespace vornak::testing
