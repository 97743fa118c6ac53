// What a repair does with paths it must not or cannot patch, with files
// past 4 GiB, and when a write does not reach the disk.
#include "engine/file_repair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/label_patcher.h"
#include "support/failing_stream.h"
#include "support/label_fixture.h"
#include "support/read_only_file.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::TempDir;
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
  EXPECT_EQ(PatchNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr),
            kLabelRewritten);
  EXPECT_EQ(::ftello(stream), kFourGiB + 300 + 4 - kRescanStepBack);
  std::fclose(stream);

  const int check = ::open(path.c_str(), O_RDONLY);
  char label[4];
  ASSERT_EQ(::pread(check, label, 4, kFourGiB + 300), 4);
  ::close(check);
  EXPECT_EQ(std::string(label, 4), "dvsd");
}

TEST(PatchNextLabel, FailedWriteIsNotARewrite) {
  testing::FailingStreamState state;
  state.bytes = LabelImage(600, {{200, "DVSD"}});
  std::FILE* stream = testing::OpenFailingStream(state);
  ASSERT_NE(stream, nullptr);

  EXPECT_EQ(PatchNextLabel(stream, kLabelPattern, kReplacementLabel, nullptr),
            kLabelWriteFailed);
  std::fclose(stream);
  EXPECT_EQ(state.bytes.substr(200, 4), "DVSD");
}

TEST(RepairFile, WriteFailureStopsAndCountsOnlyWhatReachedTheFile) {
  testing::FailingStreamState state;
  state.bytes = LabelImage(600, {{100, "DVSD"}, {200, "DVSD"}, {300, "DVSD"}});
  state.writes_allowed = 1;
  std::FILE* ticks = std::tmpfile();

  const RepairOutcome outcome =
      RepairLabelsInStream(testing::OpenFailingStream(state), ticks);
  EXPECT_EQ(outcome.status, RepairStatus::kWriteFailed);
  EXPECT_EQ(outcome.labels_rewritten, 1);
  EXPECT_EQ(outcome.error, EIO);
  EXPECT_EQ(state.bytes, testing::WithRepairedLabels(
                             LabelImage(600, {{100, "DVSD"}, {200, "DVSD"}, {300, "DVSD"}}),
                             {100}));
  EXPECT_EQ(std::ftell(ticks), 1L) << "no tick for a label that did not land";
  std::fclose(ticks);
}

TEST(RepairFile, FailedCloseAfterWritesIsAFailure) {
  testing::FailingStreamState state;
  state.bytes = LabelImage(600, {{100, "DVSD"}});
  state.writes_allowed = 10;
  state.fail_close = true;
  const RepairOutcome outcome =
      RepairLabelsInStream(testing::OpenFailingStream(state), nullptr);
  EXPECT_EQ(outcome.status, RepairStatus::kWriteFailed);
  EXPECT_EQ(outcome.labels_rewritten, 1);
}

TEST(RepairFile, FailedCloseWithoutWritesLosesNothing) {
  testing::FailingStreamState state;
  state.bytes = LabelImage(600, {});
  state.fail_close = true;
  const RepairOutcome outcome =
      RepairLabelsInStream(testing::OpenFailingStream(state), nullptr);
  EXPECT_EQ(outcome.status, RepairStatus::kNothingFound);
}

}  // namespace
}  // namespace vornak
