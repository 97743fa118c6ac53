// Files repaired side by side, held by strace so that they finish out of
// their order: the output and the log keep the order, and a stop signal
// finishes the files in hand and starts no other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace
}  // namespace vornak::testing
