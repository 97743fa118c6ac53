// What a repair does on POSIX systems with paths it must not or cannot
// patch (read-only files, FIFOs, devices), and the classic step over a C
// stream past 4 GiB and when the stream fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/file_repair.h"
#include "engine/label_patcher.h"
#include "support/failing_stream.h"
#include "support/label_fixture.h"
#include "support/read_only_file.h"
#include "support/repair_path.h"
#include "support/temp_dir.h"

namespace vornak {
namespace {

using testing::LabelImage;
using testing::ReadBytes;
using testing::RepairPath;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::int64_t kFourGiB = std::int64_t{1} << 32;

TEST(RepairFile, ReadOnlyFileIsLeftUntouched) {
  TempDir dir;
  const std::string path = dir.File("locked.avi");
  const std::string bytes = LabelImage(600, {{200, "DVSD"}});
  WriteBytes(path, bytes);
  testing::ReadOnlyFile read_only(path);
  VORNAK_REQUIRE(read_only.Effective(), "cannot make a file read-only here");

  const RepairOutcome outcome = RepairPath(path);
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
    const RepairOutcome outcome = RepairPath(path);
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

  EXPECT_EQ(RepairPath(fifo).status, RepairStatus::kNotRegularFile);

  // A writer that came and went would leave the reader a hang-up, which a
  // waiting reader takes for the end of its data.
  pollfd waiting{reader, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "revents " << waiting.revents;
  ::close(reader);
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

}  // namespace
}  // namespace vornak
