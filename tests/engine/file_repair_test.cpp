// What a repair does with paths it must not or cannot patch, with files
// past 4 GiB, and when the disk refuses a read, a write, a flush or a close.
#include "engine/file_repair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/label_patcher.h"
#include "support/failing_stream.h"
#include "support/faulty_file.h"
#include "support/label_fixture.h"
#include "support/read_only_file.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::TempDir;
using testing::WithRepairedLabels;
using testing::WriteBytes;

constexpr std::int64_t kFourGiB = std::int64_t{1} << 32;

TEST(RepairFile, MissingFileIsAnOpenFailure) {
  TempDir dir;
  const RepairOutcome outcome = RepairLabelsInFile(dir.File("gone.avi"), nullptr);
  EXPECT_EQ(outcome.status, RepairStatus::kOpenFailed);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_EQ(outcome.labels_rewritten, 0);
}

TEST(RepairFile, ReadOnlyFileIsLeftUntouched) {
  TempDir dir;
  const std::string path = dir.File("locked.avi");
  const std::string bytes = LabelImage(600, {{200, "DVSD"}});
  WriteBytes(path, bytes);
  testing::ReadOnlyFile read_only(path);
  if (!read_only.Effective()) GTEST_SKIP() << "cannot make a file read-only here";

  const RepairOutcome outcome = RepairLabelsInFile(path, nullptr);
  EXPECT_EQ(outcome.status, RepairStatus::kOpenFailed);
  EXPECT_NE(outcome.error, 0);
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(RepairFile, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer is on the FIFO: an open that waited, or a read, would hang.
  for (const std::string& path : {dir.path().string(), fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const RepairOutcome outcome = RepairLabelsInFile(path, nullptr);
    EXPECT_EQ(outcome.status, RepairStatus::kNotRegularFile);
    EXPECT_EQ(outcome.labels_rewritten, 0);
  }
}

TEST(RepairFile, FifoWithAWaitingReaderIsNeverOpened) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  EXPECT_EQ(RepairLabelsInFile(fifo, nullptr).status, RepairStatus::kNotRegularFile);

  // A writer that came and went would leave the reader a hang-up, which a
  // waiting reader takes for the end of its data.
  pollfd waiting{reader, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "revents " << waiting.revents;
  ::close(reader);
}

TEST(RepairFile, SparseFileOverFourGiBCostsOnlyItsHead) {
  TempDir dir;
  const std::string path = dir.File("long.avi");
  WriteBytes(path, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
  const std::int64_t size = kFourGiB + 4096;
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "DVSD", 4, kFourGiB + 100), 4);
    ::close(fd);
  }

  const RepairOutcome outcome = RepairLabelsInFile(path, nullptr);
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  EXPECT_EQ(outcome.labels_rewritten, 2);

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, size);
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char head[4], far[4];
  ASSERT_EQ(::pread(fd, head, 4, 188), 4);
  ASSERT_EQ(::pread(fd, far, 4, kFourGiB + 100), 4);
  ::close(fd);
  EXPECT_EQ(std::string(head, 4), "dvsd");
  EXPECT_EQ(std::string(far, 4), "DVSD") << "far beyond the window";
}

TEST(RepairFile, KeepsTheModificationTimeWhenAsked) {
  TempDir dir;
  const std::string path = dir.File("dated.avi");
  const timespec captured{1'000'000'000, 123'456'789};  // 2001-09-09
  for (const bool preserve : {false, true}) {
    SCOPED_TRACE(preserve);
    WriteBytes(path, LabelImage(600, {{112, "DVSD"}}));
    const timespec times[2] = {captured, captured};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const RepairOutcome outcome =
        RepairLabelsInFile(path, RepairOptions{.progress = nullptr, .preserve_time = preserve});
    EXPECT_EQ(outcome.status, RepairStatus::kRepaired);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const bool kept = info.st_mtim.tv_sec == captured.tv_sec &&
                      info.st_mtim.tv_nsec == captured.tv_nsec;
    EXPECT_EQ(kept, preserve);
  }
}

TEST(PatchNextLabel, RewritesAtOffsetsPastFourGiB) {
  TempDir dir;
  const std::string path = dir.File("long.avi");
  WriteBytes(path, "");
  ASSERT_EQ(::truncate(path.c_str(), kFourGiB + 4096), 0);
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "DVSD", 4, kFourGiB + 300), 4);

  std::FILE* stream = ::fdopen(fd, "r+b");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(::fseeko(stream, kFourGiB + 100, SEEK_SET), 0);
  EXPECT_EQ(PatchNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr), 0);
  EXPECT_EQ(::ftello(stream), kFourGiB + 300 + 4 - kRescanStepBack);
  std::fclose(stream);

  const int check = ::open(path.c_str(), O_RDONLY);
  char label[4];
  ASSERT_EQ(::pread(check, label, 4, kFourGiB + 300), 4);
  ::close(check);
  EXPECT_EQ(std::string(label, 4), "dvsd");
}

TEST(PatchNextLabel, AFailedReadOrWriteIsNamedAndNoRewrite) {
  struct Case {
    const char* name;
    int reads_allowed;
    int writes_allowed;
    ScanStep step;
  };
  for (const Case& c : {Case{"read", 0, 1, ScanStep::kReadFailed},
                        Case{"write", 1 << 30, 0, ScanStep::kWriteFailed}}) {
    SCOPED_TRACE(c.name);
    testing::FailingStreamState state;
    state.bytes = LabelImage(600, {{200, "DVSD"}});
    state.reads_allowed = c.reads_allowed;
    state.writes_allowed = c.writes_allowed;
    std::FILE* stream = testing::OpenFailingStream(state);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(PatchNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr),
              static_cast<int>(c.step));
    std::fclose(stream);
    EXPECT_EQ(state.bytes.substr(200, 4), "DVSD");
  }
}

// A capture's head: labels at 112 and 188, as real DV AVI files have them.
const std::string kCapture = LabelImage(4096, {{112, "DVSD"}, {188, "DVSD"}});

TEST(RepairOpenFile, OneReadAndOneWritePerLabel) {
  testing::FaultyFile file(kCapture + std::string(1 << 20, ' '));
  std::FILE* ticks = std::tmpfile();
  const RepairOutcome outcome = RepairOpenFile(file, {.progress = ticks});
  EXPECT_EQ(outcome.status, RepairStatus::kRepaired);
  EXPECT_EQ(outcome.labels_rewritten, 2);
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(file.writes, 2);
  EXPECT_EQ(file.syncs, 0) << "no flush to storage unless asked";
  EXPECT_EQ(file.closes, 1);
  EXPECT_EQ(std::ftell(ticks), 2L);
  std::fclose(ticks);
}

// Labels every 1000 bytes: the chain leads the scan past its first read.
const std::string kChain =
    LabelImage(8000, {{1000, "DVSD"}, {2000, "DVSD"}, {3000, "DVSD"}, {4000, "DVSD"},
                      {5000, "DVSD"}, {6000, "DVSD"}});

TEST(RepairOpenFile, EachFailureIsNamedAndCountsOnlyWhatReachedTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    int reads_allowed = 1 << 30;
    int writes_allowed = 1 << 30;
    bool sync = false, fail_sync = false, fail_close = false;
    RepairStatus status;
    std::int64_t written;
    int error;
  };
  const Case cases[] = {
      {.name = "FirstReadFails", .bytes = kCapture, .reads_allowed = 0,
       .status = RepairStatus::kReadFailed, .written = 0, .error = EIO},
      {.name = "ReadFailsAfterRewrites", .bytes = kChain, .reads_allowed = 1,
       .status = RepairStatus::kReadFailed, .written = 4, .error = EIO},
      {.name = "SecondWriteFails", .bytes = kCapture, .writes_allowed = 1,
       .status = RepairStatus::kWriteFailed, .written = 1, .error = ENOSPC},
      {.name = "FlushToStorageFails", .bytes = kCapture, .sync = true, .fail_sync = true,
       .status = RepairStatus::kWriteFailed, .written = 2, .error = EIO},
      {.name = "CloseFailsAfterWrites", .bytes = kCapture, .fail_close = true,
       .status = RepairStatus::kWriteFailed, .written = 2, .error = EIO},
      {.name = "CloseFailsWithoutWritesLosesNothing", .bytes = LabelImage(600, {}),
       .fail_close = true, .status = RepairStatus::kNothingFound, .written = 0, .error = 0},
      {.name = "FlushedWhenAsked", .bytes = kCapture, .sync = true,
       .status = RepairStatus::kRepaired, .written = 2, .error = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FaultyFile file(c.bytes);
    file.reads_allowed = c.reads_allowed;
    file.writes_allowed = c.writes_allowed;
    file.fail_sync = c.fail_sync;
    file.fail_close = c.fail_close;
    std::FILE* ticks = std::tmpfile();

    const RepairOutcome outcome = RepairOpenFile(file, {.progress = ticks, .sync = c.sync});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.labels_rewritten, c.written);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(file.closes, 1);
    EXPECT_EQ(std::ftell(ticks), static_cast<long>(c.written)) << "a tick per label that landed";
    std::fclose(ticks);
    // The labels that count are exactly those now in lower case.
    std::vector<std::size_t> landed;
    for (std::size_t at = 0; (at = file.bytes.find("dvsd", at)) != std::string::npos; at += 4) {
      landed.push_back(at);
    }
    EXPECT_EQ(static_cast<std::int64_t>(landed.size()), c.written);
    EXPECT_EQ(file.bytes, WithRepairedLabels(c.bytes, landed));
  }
}

}  // namespace
}  // namespace vornak
