// What a repair does with a missing file, with files past 4 GiB, with the
// file's date, and when the disk refuses a read, a write, a flush or a close.
#include "engine/file_repair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/faulty_file.h"
#include "support/label_fixture.h"
#include "support/progress_ticks.h"
#include "support/repair_path.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::RepairPath;
using testing::TempDir;
using testing::WithRepairedLabels;
using testing::WriteBytes;

// The cast comes before the shift because a plain int shifted by 32 bits is undefined. The value
// itself is one more than the largest offset 32 bits can hold.
constexpr std::int64_t kFourGiB = std::int64_t{1} << 32;

// The folder is fresh and nothing creates gone.avi, so the open fails with ENOENT and no label can
// be counted.
TEST(RepairFile, MissingFileIsAnOpenFailure) {
  TempDir dir;
  const RepairOutcome outcome = RepairPath(dir.File("gone.avi"));
  EXPECT_EQ(outcome.status, RepairStatus::kOpenFailed);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_EQ(outcome.labels_rewritten, 0);
}

// A label planted beyond 4 GiB must survive while the two in the head are rewritten. The repair
// follows labels from the front, so the size of the file adds nothing to the work.
TEST(RepairFile, SparseFileOverFourGiBCostsOnlyItsHead) {
  TempDir dir;
  const std::string path = dir.File("long.avi");
  WriteBytes(path, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
  const std::int64_t size = kFourGiB + 4096;
  // Growing the file fills it with zeros, which a file system with sparse files keeps as a hole,
  // so the test need not write 4 GiB.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  {
    // The inner block closes this stream, and so flushes the far label, before the repair opens
    // the path. Opening for both in and out keeps the contents, where out alone would truncate
    // them.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kFourGiB + 100);
    file.write("DVSD", 4);
  }

  const RepairOutcome outcome = RepairPath(path);
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  // Two, not three: after the label at 188 the next search starts 6 bytes in front of it, at 182,
  // and covers 1024 bytes. It ends at 1206 without a label, and the scan stops there.
  EXPECT_EQ(outcome.labels_rewritten, 2);

  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(size));
  std::ifstream file(path, std::ios::binary);
  char head[4], far[4];
  file.seekg(188);
  file.read(head, 4);
  file.seekg(kFourGiB + 100);
  file.read(far, 4);
  EXPECT_EQ(std::string(head, 4), "dvsd");
  EXPECT_EQ(std::string(far, 4), "DVSD") << "far beyond the window";
}

TEST(RepairFile, KeepsTheModificationTimeWhenAsked) {
  TempDir dir;
  const std::string path = dir.File("dated.avi");
  // A capture date long past, to the 100 ns that every system keeps.
  const auto captured =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 999);
  // Both passes use one path, so the image and the date are set anew each time. Without that, the
  // second pass would meet the lower-case label left by the first and report kNothingFound.
  for (const bool preserve : {false, true}) {
    SCOPED_TRACE(preserve);
    WriteBytes(path, LabelImage(600, {{112, "DVSD"}}));
    std::filesystem::last_write_time(path, captured);
    // The date is read back because a file system may store it more coarsely than it was given.
    // The comparison below needs the stored value.
    const auto set = std::filesystem::last_write_time(path);

    const RepairOutcome outcome =
        RepairPath(path, RepairOptions{.progress = nullptr, .preserve_time = preserve});
    EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
    // One check serves both passes: the date must stay when preserve is true and must move when it
    // is false. With a date 999 days old, a coarse clock cannot make the two look equal.
    EXPECT_EQ(std::filesystem::last_write_time(path) == set, preserve);
  }
}

// A capture's head: labels at 112 and 188, as real DV AVI files have them.
const std::string kCapture = LabelImage(4096, {{112, "DVSD"}, {188, "DVSD"}});

TEST(RepairOpenFile, OneReadAndOneWritePerLabel) {
  // The megabyte of spaces holds no label, so reading on through it would be wasted work. The last
  // search ends at 1206, well inside the capture's head, and one read is enough.
  testing::FaultyFile file(kCapture + std::string(1 << 20, ' '));
  const testing::ProgressTicks ticks;
  const RepairOutcome outcome = RepairOpenFile(file, {.progress = ticks.stream()});
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  EXPECT_EQ(outcome.labels_rewritten, 2);
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(file.writes, 2);
  EXPECT_EQ(file.syncs, 0) << "no flush to storage unless asked";
  EXPECT_EQ(file.closes, 1);
  EXPECT_EQ(ticks.count(), 2L);
}

// Labels every 1000 bytes: the chain leads the scan past its first read.
const std::string kChain = LabelImage(8000, {{1000, "DVSD"},
                                             {2000, "DVSD"},
                                             {3000, "DVSD"},
                                             {4000, "DVSD"},
                                             {5000, "DVSD"},
                                             {6000, "DVSD"}});

// Each case sets up one in-memory file with its faults, repairs it, and checks the outcome against
// both the file's counters and its final bytes. A failure must not hide labels already rewritten,
// nor count one that was not.
TEST(RepairOpenFile, EachFailureIsNamedAndCountsOnlyWhatReachedTheFile) {
  // The defaults describe a file without faults, so a case names just what differs. Designated
  // initializers must follow the order of these fields, so moving a field means moving it in the
  // cases too.
  struct Case {
    const char* name;
    std::string bytes;
    int reads_allowed = 1 << 30;
    int writes_allowed = 1 << 30;
    bool sync = false, fail_sync = false, fail_close = false;
    std::size_t most_per_read = static_cast<std::size_t>(-1);
    // The size given at the open and the size given when asked again. A file that opens at 0 yet
    // yields bytes is kNotDiskFile, but if the second size has grown to the capture's length it is
    // kChangedInRepair.
    std::int64_t claimed_size = -1, claimed_size_now = -1;
    bool preserve_time = false, fail_time_restore = false;
    // Refusal of write access matters once a label is found: the same EACCES gives kOpenFailed for
    // kCapture and kNothingFound for an image without labels.
    int writable_error = 0;
    RepairStatus status;
    std::int64_t written;
    int error;
    // Kept apart from error, since a repair that rewrote its labels but could not put the date
    // back still counts as kRepaired with error 0.
    int time_error = 0;
    // Counts attempts, failed ones included. It stays 0 when no label was written, even with
    // preserve_time set.
    int time_restores = 0;
  };
  // In kChain the first read brings in the labels at 1000 to 4000, and the one at 5000 needs
  // another. With one read allowed, four labels are therefore written before EIO.
  const Case cases[] = {
      {.name = "FirstReadFails",
       .bytes = kCapture,
       .reads_allowed = 0,
       .status = RepairStatus::kReadFailed,
       .written = 0,
       .error = EIO},
      {.name = "ReadFailsAfterRewrites",
       .bytes = kChain,
       .reads_allowed = 1,
       .status = RepairStatus::kReadFailed,
       .written = 4,
       .error = EIO},
      {.name = "SecondWriteFails",
       .bytes = kCapture,
       .writes_allowed = 1,
       .status = RepairStatus::kWriteFailed,
       .written = 1,
       .error = ENOSPC},
      {.name = "FlushToStorageFails",
       .bytes = kCapture,
       .sync = true,
       .fail_sync = true,
       .status = RepairStatus::kFlushFailed,
       .written = 2,
       .error = EIO},
      {.name = "CloseFailsAfterWrites",
       .bytes = kCapture,
       .fail_close = true,
       .status = RepairStatus::kFlushFailed,
       .written = 2,
       .error = EIO},
      {.name = "ShortReadsAreNotTheEndOfTheFile",
       .bytes = kChain,
       .most_per_read = 700,
       .status = RepairStatus::kRepaired,
       .written = 6,
       .error = 0},
      {.name = "PseudoFileOfSizeZeroThatYieldsBytes",
       .bytes = "xDVSDx\n",
       .claimed_size = 0,
       .status = RepairStatus::kNotDiskFile,
       .written = 0,
       .error = 0},
      {.name = "PseudoFileThatClaimsAPageAndYieldsALine",
       .bytes = "xDVSDx\n",
       .claimed_size = 4096,
       .status = RepairStatus::kEndsBeforeItsSize,
       .written = 0,
       .error = 0},
      {.name = "CutShortBehindTheFirstRead",
       .bytes = kChain,
       .claimed_size = static_cast<std::int64_t>(kChain.size()) + 4096,
       .status = RepairStatus::kEndsBeforeItsSize,
       .written = 4,
       .error = 0},
      {.name = "EmptyWhenOpenedButGrownSinceIsNoPseudoFile",
       .bytes = kCapture,
       .claimed_size = 0,
       .claimed_size_now = static_cast<std::int64_t>(kCapture.size()),
       .status = RepairStatus::kChangedInRepair,
       .written = 0,
       .error = 0},
      {.name = "TimeNotKeptButLabelsRewritten",
       .bytes = kCapture,
       .preserve_time = true,
       .fail_time_restore = true,
       .status = RepairStatus::kRepaired,
       .written = 2,
       .error = 0,
       .time_error = EPERM,
       .time_restores = 1},
      {.name = "TimeKeptAfterAPartlyFailedRepair",
       .bytes = kCapture,
       .writes_allowed = 1,
       .preserve_time = true,
       .status = RepairStatus::kWriteFailed,
       .written = 1,
       .error = ENOSPC,
       .time_restores = 1},
      {.name = "TimeLeftAloneWhenNothingChanged",
       .bytes = LabelImage(600, {}),
       .preserve_time = true,
       .status = RepairStatus::kNothingFound,
       .written = 0,
       .error = 0},
      {.name = "CloseFailsWithoutWritesLosesNothing",
       .bytes = LabelImage(600, {}),
       .fail_close = true,
       .status = RepairStatus::kNothingFound,
       .written = 0,
       .error = 0},
      {.name = "MayNotBeWrittenWhenALabelIsFound",
       .bytes = kCapture,
       .preserve_time = true,
       .writable_error = EACCES,
       .status = RepairStatus::kOpenFailed,
       .written = 0,
       .error = EACCES},
      {.name = "MayNotBeWrittenButHoldsNoLabel",
       .bytes = LabelImage(600, {}),
       .writable_error = EACCES,
       .status = RepairStatus::kNothingFound,
       .written = 0,
       .error = 0},
      {.name = "FlushedWhenAsked",
       .bytes = kCapture,
       .sync = true,
       .status = RepairStatus::kRepaired,
       .written = 2,
       .error = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FaultyFile file(c.bytes);
    file.reads_allowed = c.reads_allowed;
    file.writes_allowed = c.writes_allowed;
    file.fail_sync = c.fail_sync;
    file.fail_close = c.fail_close;
    file.most_per_read = c.most_per_read;
    file.claimed_size = c.claimed_size;
    file.claimed_size_now = c.claimed_size_now;
    file.fail_time_restore = c.fail_time_restore;
    file.writable_error = c.writable_error;
    const testing::ProgressTicks ticks;

    const RepairOutcome outcome = RepairOpenFile(
        file, {.progress = ticks.stream(), .sync = c.sync, .preserve_time = c.preserve_time});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.labels_rewritten, c.written);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.time_error, c.time_error);
    EXPECT_EQ(file.time_restores, c.time_restores);
    // The file is closed exactly once on every path, including those that stop at a failed read or
    // write.
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(ticks.count(), static_cast<long>(c.written)) << "a tick per label that landed";
    // The labels that count are exactly those now in lower case.
    std::vector<std::size_t> landed;
    // The search restarts 4 bytes on, just past the label found, and ends at npos. After
    // SecondWriteFails it finds one offset, matching the written count of 1.
    for (std::size_t at = 0; (at = file.bytes.find("dvsd", at)) != std::string::npos; at += 4) {
      landed.push_back(at);
    }
    EXPECT_EQ(static_cast<std::int64_t>(landed.size()), c.written);
    // The expected bytes are rebuilt from the untouched image and the offsets found, so a
    // half-written label or a change anywhere else in the file fails here.
    EXPECT_EQ(file.bytes, WithRepairedLabels(c.bytes, landed));
  }
}

}  // namespace
}  // namespace vornak
