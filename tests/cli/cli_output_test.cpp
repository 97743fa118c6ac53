// What vornak-repair writes on Linux: whole lines per write, a dry run's
// own words, and standard output closed and checked at exit.
#include <gtest/gtest.h>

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

TEST_F(CliTest, NoWriteCutsALineSoProcessesSharingALogKeepThemWhole) {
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

TEST_F(CliTest, ADryRunSpeaksOfWhatItFoundNotOfWhatItWrote) {
  VORNAK_REQUIRE_STRACE();
  // A chain of labels past the first read: the read that follows it fails.
  std::vector<Planted> labels;
  for (std::size_t at = 1000; at <= 6000; at += 1000) labels.push_back({at, "DVSD"});
  const std::string chain = dir_.File("chain.avi");
  WriteBytes(chain, LabelImage(9000, labels));
  // The last read a run makes is the file's second.
  const int reads = CallsMade("pread64", {chain});
  ASSERT_GT(reads, 1);
  const std::string fault = "pread64:error=EIO:when=" + std::to_string(reads);
  const ProgramResult check = RepairWithFault(fault, {"--check", chain});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.err, "vornak-repair: " + chain +
                           ": read error: Input/output error after 4 DVSD->dvsd found\n");
  const ProgramResult repair = RepairWithFault(fault, {chain});
  EXPECT_EQ(repair.err, "vornak-repair: " + chain +
                            ": read error: Input/output error after 4 DVSD->dvsd written\n");
}

TEST_F(CliTest, StandardOutputIsClosedAndAFailedCloseIsAFailure) {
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

}  // namespace
}  // namespace vornak::testing
