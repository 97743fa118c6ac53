/*
 * Wraps another LabelFile: the constructor reads up to 4096 bytes, later reads starting within
 * them are answered from memory, and writes update both that copy and the file.
 */
#include "engine/head_kept_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace vornak {

namespace {

// As much as the repair's first read takes, so it is that read.
constexpr std::size_t kHead = 4096;

}  // namespace

HeadKeptFile::HeadKeptFile(LabelFile& file) : file_(file) {
  head_.resize(kHead);
  const ReadResult read = file_.ReadAt(0, head_.data(), head_.size());
  error_ = read.error;
  // A short read shrinks the head to what came; a failed one empties it.
  head_.resize(read.error == 0 ? read.bytes : 0);
}

FileIdentity HeadKeptFile::Key() const {
  return {static_cast<std::uint64_t>(file_.SizeWhenOpened()), std::hash<std::string_view>{}(head_)};
}

ReadResult HeadKeptFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  // Told once: the exchange clears the error, so a retry reaches the file.
  if (error_ != 0 && offset == 0) return {.error = std::exchange(error_, 0)};
  const auto held = static_cast<std::int64_t>(head_.size());
  if (offset >= held) return file_.ReadAt(offset, buffer, size);
  // A read crossing the head's end comes back short: 100 bytes asked at 4090 of 4096 yield 6, and
  // FileWindow::Load loops for the rest.
  const std::size_t bytes = std::min(size, static_cast<std::size_t>(held - offset));
  std::memcpy(buffer, head_.data() + offset, bytes);
  return {.bytes = bytes};
}

int HeadKeptFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  // What is kept stays what the file holds.
  const auto held = static_cast<std::int64_t>(head_.size());
  for (std::size_t i = 0; i < size && offset + static_cast<std::int64_t>(i) < held; ++i) {
    head_[static_cast<std::size_t>(offset) + i] = bytes[i];
  }
  return file_.WriteAt(offset, bytes, size);
}

}  // namespace vornak
