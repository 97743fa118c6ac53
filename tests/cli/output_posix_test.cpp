// Standard output on POSIX systems: whole lines per write, a failed
// write or close a failure, and the order of events in one combined log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/strace_run.h"

namespace vornak::testing {
namespace {

// The sizes of the writes a run over `args` hands to standard output.
std::vector<std::size_t> OutputWrites(const std::vector<std::string>& args) {
  std::vector<std::size_t> sizes;
  for (const std::string& call : Trace("write", args)) {
    if (!call.starts_with("write(1,") && call.find(" write(1,") == std::string::npos) continue;
    sizes.push_back(std::stoul(call.substr(call.rfind('=') + 1)));
  }
  return sizes;
}

TEST_F(OutputTest, NoWriteCutsALineSoProcessesSharingALogKeepThemWhole) {
  VORNAK_REQUIRE_STRACE();
  // About 30 KB of report lines, of uneven lengths.
  std::vector<std::string> files;
  for (int i = 0; i < 300; ++i) {
    files.push_back(dir_.File("clip-" + std::string(static_cast<std::size_t>(i % 37) + 20, 'x') +
                              std::to_string(i) + ".avi"));
    WriteBytes(files.back(), LabelImage(600, {{112, "DVSD"}}));
  }
  const std::vector<std::size_t> writes = OutputWrites(files);
  std::string expected;
  for (const std::string& file : files) expected += Updated(1, file);
  ASSERT_GT(writes.size(), 1u);
  std::size_t at = 0;
  for (const std::size_t size : writes) {
    EXPECT_LE(size, 4096u) << "a pipe takes up to 4,096 bytes whole";
    at += size;
    ASSERT_LE(at, expected.size());
    EXPECT_EQ(expected[at - 1], '\n') << "a write ending at byte " << at << " cuts a line";
  }
  EXPECT_EQ(at, expected.size());
  EXPECT_LE(writes.size(), expected.size() / 4096 * 2 + 2) << "few writes";
}

TEST_F(OutputTest, StandardOutputIsClosedAndAFailedCloseIsAFailure) {
  VORNAK_REQUIRE_STRACE();
  // Some file systems (NFS, FUSE) report a failed write only at the close.
  const int close = CallNumber(Trace("close", {one_}), "close", "close(1)");
  ASSERT_GT(close, 0) << "standard output is closed";
  WriteBytes(one_, LabelImage(600, {{300, "DVSD"}}));
  const ProgramResult run =
      RepairWithFault("close:error=EIO:when=" + std::to_string(close), {one_});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Updated(1, one_));
  EXPECT_EQ(run.err, "vornak-repair: write error: Input/output error\n");
}

TEST_F(OutputTest, OutputThatCannotBeWrittenIsAFailure) {
  std::vector<std::string> args = {VORNAK_REPAIR, one_};
  const ProgramResult run = RunProgram(args, "", "/dev/full");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "vornak-repair: write error: No space left on device\n");
}

TEST_F(OutputTest, ACombinedLogKeepsTheOrderOfEvents) {
  const std::string missing = dir_.File("missing.avi");
  const std::string log = dir_.File("log");
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int status = WaitForExit(SpawnProgram({VORNAK_REPAIR, one_, missing, two_}, fd, fd));
  ::close(fd);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadBytes(log), Updated(1, one_) + "vornak-repair: " + missing +
                                ": No such file or directory\n" + Updated(2, two_));
}

// A capture read whole for its digest shows how far the read has come on
// a terminal (a pseudo-terminal of script(1) here), on standard error, and
// wipes the line at the end; standard output holds the manifest only, and
// with no terminal nothing more is said.
TEST_F(OutputTest, ALongReadForADigestShowsItsProgressOnATerminal) {
  VORNAK_REQUIRE(::access("/usr/bin/script", X_OK) == 0, "no script(1) for a terminal");
  const std::string tape = dir_.File("tape.avi");
  WriteBytes(tape, LabelImage(600, {{112, "DVSD"}}));
  // Sparse: a long read that the disk holds almost none of.
  std::filesystem::resize_file(tape, std::int64_t{96} << 20);
  const std::string manifest = dir_.File("manifest"), typescript = dir_.File("typescript");
  const ProgramResult run =
      RunProgram({"/usr/bin/env", std::string("REPAIR=") + VORNAK_REPAIR, "TAPE=" + tape,
                  "OUT=" + manifest, "/usr/bin/script", "-qec",
                  "exec \"$REPAIR\" --check --digest \"$TAPE\" >\"$OUT\"", typescript});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string seen = ReadBytes(typescript);
  const std::string line = "vornak-repair: reading " + tape + " whole for its digest: ";
  EXPECT_NE(seen.find("\r" + line + "50%"), std::string::npos) << seen.substr(0, 400);
  const std::size_t last = seen.rfind("\r" + line + "100%");
  ASSERT_NE(last, std::string::npos) << seen.substr(0, 400);
  const std::string wiped = "\r" + std::string(line.size() + 4, ' ') + "\r";
  EXPECT_EQ(seen.find(wiped, last), last + 1 + line.size() + 4) << "the line is not wiped";

  const ProgramResult plain = Repair({"--check", "--digest", tape});
  EXPECT_EQ(plain.exit_status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.out.substr(64), "  " + tape + "\n");
  EXPECT_EQ(ReadBytes(manifest), plain.out);
}

}  // namespace
}  // namespace vornak::testing
