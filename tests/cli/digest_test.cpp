// --digest: each capture's whole SHA-256, as sha256sum gives it, logged
// before and after its repair, and printed by a dry run as the repair or
// the undo would leave it, so an archive's ingest manifest proves its
// masters without a byte of them written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/reference_sha256.h"

namespace vornak::testing {
namespace {

namespace fs = std::filesystem;

// sha256sum's line for the file as it is now, without its newline.
std::string ManifestLineOf(const std::string& path) {
#ifdef _WIN32
  // sha256sum escapes each backslash of a name, and marks the line so.
  std::string escaped;
  for (const char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "\\" + ReferenceSha256(path) + "  " + escaped;
#else
  return Sha256sumLine(path);
#endif
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class DigestTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Longer than a read of the digest's, and of no round size.
    std::string bytes(3 * 1024 * 1024 + 5, '\0');
    std::mt19937 noise(7);
    for (char& c : bytes) c = static_cast<char>('a' + noise() % 26);
    bytes.replace(112, 4, "DVSD");
    bytes.replace(188, 4, "DVSD");
    big_ = dir_.File("tape.avi");
    WriteBytes(big_, bytes);
    log_ = logs_.File("changes.jsonl");
  }

  TempDir logs_;
  std::string big_, log_;
};

TEST_F(DigestTest, TheLogHoldsEachFilesWholeDigestBeforeAndAfter) {
  const std::vector<std::string> changed = {big_, two_};
  std::vector<std::string> before;
  for (const std::string& path : changed) before.push_back(ReferenceSha256(path));
  const ProgramResult run = Repair({"--digest", "--log", log_, big_, two_, none_});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, Updated(2, big_) + Updated(2, two_));
  std::istringstream lines(ReadBytes(log_));
  for (std::size_t i = 0; i < changed.size(); ++i) {
    std::string record;
    ASSERT_TRUE(std::getline(lines, record)) << "no record of " << changed[i];
    EXPECT_NE(record.find("\"digest_before\":\"sha256:" + before[i] + "\""), std::string::npos)
        << record;
    EXPECT_NE(record.find("\"digest_after\":\"sha256:" + ReferenceSha256(changed[i]) + "\""),
              std::string::npos)
        << record;
  }
  // A log with digests is a log like any other.
  const ProgramResult undo = Repair({"--undo", log_});
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  for (std::size_t i = 0; i < changed.size(); ++i)
    EXPECT_EQ(ReferenceSha256(changed[i]), before[i]) << changed[i];
}

// Any log serves, with digests or not. A file whose repair was stopped
// half-way and run again has two records, and one line: the digest the
// whole undo leaves.
TEST_F(DigestTest, ADryRunOfTheUndoPrintsTheIngestManifestAndWritesNothing) {
  const std::vector<std::string> masters = {big_, two_, one_};
  std::string ingest;
  for (const std::string& path : masters) ingest += ManifestLineOf(path) + "\n";
  ASSERT_EQ(Repair({"--log", log_, big_, two_, one_}).exit_status, 0);
  std::string half = ReadBytes(two_);
  half.replace(188, 4, "DVSD");
  WriteBytes(two_, half);
  ASSERT_EQ(Repair({"--log", log_, two_}).out, Updated(1, two_));

  std::vector<std::string> bytes;
  std::vector<fs::file_time_type> times;
  for (const std::string& path : masters) {
    bytes.push_back(ReadBytes(path));
    times.push_back(fs::last_write_time(path));
  }
  const ProgramResult check = Repair({"--check", "--undo", log_, "--digest"});
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(SortedLines(check.out), SortedLines(ingest)) << check.out;
  for (std::size_t i = 0; i < masters.size(); ++i) {
    EXPECT_EQ(ReadBytes(masters[i]), bytes[i]) << masters[i];
    EXPECT_EQ(fs::last_write_time(masters[i]), times[i]) << masters[i];
  }
}

// To bring a manifest up to date: each file as the repair would leave it,
// changed or not, in sha256sum's own lines and nothing else (-v adds none).
TEST_F(DigestTest, ADryRunPrintsTheDigestsTheRepairWouldLeave) {
  const std::vector<std::string> files = {big_, two_, none_};
  std::vector<std::string> before;
  for (const std::string& path : files) before.push_back(ReadBytes(path));
  std::vector<std::string> args = {"--check", "--digest", "-v"};
  args.insert(args.end(), files.begin(), files.end());
  const ProgramResult check = Repair(args);
  EXPECT_EQ(check.exit_status, 0) << check.err;
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadBytes(files[i]), before[i]);

  ASSERT_EQ(Repair({big_, two_, none_}).exit_status, 0);
  std::string expected;
  for (const std::string& path : files) expected += ManifestLineOf(path) + "\n";
  EXPECT_EQ(check.out, expected);
}

TEST_F(DigestTest, GoesWithALogOrADryRun) {
  const std::vector<std::vector<std::string>> refused = {{"--digest", one_},
                                                         {"--digest", "--undo", log_}};
  for (const std::vector<std::string>& args : refused) {
    SCOPED_TRACE(args.size());
    const ProgramResult run = Repair(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err,
              "vornak-repair: --digest goes with --log or --check (with --undo: --check)\n"
              "Try 'vornak-repair --help' for more information.\n");
  }
}

}  // namespace
}  // namespace vornak::testing
