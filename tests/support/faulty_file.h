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
  explicit FaultyFile(std::string bytes) : bytes(std::move(bytes)) {}

  ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) override {
    ++reads;
    if (reads_allowed-- <= 0) return {0, EIO};
    const auto at = std::min(static_cast<std::size_t>(offset), bytes.size());
    const std::size_t n = std::min(size, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, n);
    return {n, 0};
  }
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
    return 0;
  }
  int Close() override {
    ++closes;
    return fail_close ? EIO : 0;
  }

  std::string bytes;
  int reads_allowed = 1 << 30;
  int writes_allowed = 1 << 30;
  bool fail_sync = false;
  bool fail_close = false;
  int reads = 0, writes = 0, syncs = 0, time_restores = 0, closes = 0;
};

}  // namespace vornak::testing
