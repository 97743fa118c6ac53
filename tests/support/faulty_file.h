// An open file held in memory whose reads, writes, flush or close fail on
// cue: the honest way to see what a repair does when the disk says no.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/label_file.h"

namespace vornak::testing {

class FaultyFile : public LabelFile {
 public:
  explicit FaultyFile(std::string content) : bytes(std::move(content)) {}

  std::int64_t SizeWhenOpened() const override {
    return claimed_size >= 0 ? claimed_size : static_cast<std::int64_t>(bytes.size());
  }
  std::int64_t SizeNow() override {
    return claimed_size_now >= 0 ? claimed_size_now : SizeWhenOpened();
  }
  ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) override {
    ++reads;
    if (reads_allowed-- <= 0) return {0, EIO};
    const auto at = std::min(static_cast<std::size_t>(offset), bytes.size());
    const std::size_t n = std::min({size, bytes.size() - at, most_per_read});
    std::memcpy(buffer, bytes.data() + at, n);
    return {n, 0};
  }
  int OpenForWriting() override { return writable_error; }
  int CheckWritable() override { return writable_error; }
  int WriteAt(std::int64_t offset, const char* data, std::size_t size) override {
    ++writes;
    if (writes_allowed-- <= 0) return ENOSPC;
    bytes.replace(static_cast<std::size_t>(offset), size, data, size);
    return 0;
  }
  int SyncData() override {
    ++syncs;
    return fail_sync ? EIO : 0;
  }
  int RestoreModificationTime() override {
    ++time_restores;
    return fail_time_restore ? EPERM : 0;
  }
  FileTime ModifiedWhenOpened() const override { return modified; }
  int SetModificationTime(FileTime time) override {
    modified = time;
    return fail_time_restore ? EPERM : 0;
  }
  int Close() override {
    ++closes;
    return fail_close ? EIO : 0;
  }

  std::string bytes;
  // A network file system may hand back fewer bytes than asked anywhere.
  std::size_t most_per_read = static_cast<std::size_t>(-1);
  // The size the file claims; a kernel pseudo-file claims 0.
  std::int64_t claimed_size = -1;
  std::int64_t claimed_size_now = -1;  // -1: the size when opened
  int writable_error = 0;              // what opening for writing would meet (EACCES, say)
  int reads_allowed = 1 << 30;
  int writes_allowed = 1 << 30;
  bool fail_sync = false;
  bool fail_close = false;
  bool fail_time_restore = false;  // written by a user who does not own it
  FileTime modified{1000000000, 0};
  int reads = 0, writes = 0, syncs = 0, time_restores = 0, closes = 0;
};

}  // namespace vornak::testing
