#include "engine/file_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/label_scan.h"

namespace vornak {

namespace {

// The first read covers the first window and then some, so the labels of a
// real capture (within its first few hundred bytes) cost exactly one read.
constexpr std::size_t kFirstRead = 4096;
// Only a long chain of labels reads further; it then reads in larger steps.
constexpr std::size_t kLaterRead = 64 * 1024;
// The scan never steps back further than this behind what it has read, so
// a long chain keeps only the tail of what it has passed, not the file.
constexpr std::size_t kKeptBehind = kRescanStepBack;

}  // namespace

FileWindow::FileWindow(LabelFile& file, Mode mode, std::vector<std::int64_t> earlier)
    : file_(file), mode_(mode), earlier_(std::move(earlier)) {
  std::sort(earlier_.begin(), earlier_.end());
}

int FileWindow::GetAfterLoading() {
  if (at_end_ || error_ != 0 || !Load()) return EOF;
  return Get();
}

bool FileWindow::Load() {
  if (file_ended_) {
    at_end_ = true;
    return false;
  }
  if (size_ >= kLaterRead) {
    const auto drop = static_cast<std::size_t>(position_ - base_) - kKeptBehind;
    std::memmove(buffer_.get(), buffer_.get() + drop, size_ - drop);
    size_ -= drop;
    base_ += static_cast<std::int64_t>(drop);
  }
  const std::size_t want = size_ == 0 ? kFirstRead : kLaterRead;
  if (capacity_ < size_ + want) {
    auto larger = std::make_unique_for_overwrite<char[]>(size_ + want);
    if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
    buffer_ = std::move(larger);
    capacity_ = size_ + want;
  }
  const std::int64_t from = base_ + static_cast<std::int64_t>(size_);
  const ReadResult read = file_.ReadAt(from, buffer_.get() + size_, want);
  if (read.error != 0) {
    error_ = read.error;
    return false;
  }
  size_ += read.bytes;
  if (read.bytes < want) file_ended_ = true;
  if (read.bytes == 0) {
    at_end_ = true;
    return false;
  }
  OverlayEarlier(from);
  return true;
}

void FileWindow::OverlayEarlier(std::int64_t from) {
  const std::int64_t length = static_cast<std::int64_t>(std::strlen(kReplacementLabel));
  const std::int64_t end = base_ + static_cast<std::int64_t>(size_);
  for (auto label = std::lower_bound(earlier_.begin(), earlier_.end(), from - length + 1);
       label != earlier_.end() && *label < end; ++label) {
    for (std::int64_t i = std::max(*label, from); i < std::min(*label + length, end); ++i) {
      buffer_[static_cast<std::size_t>(i - base_)] = kReplacementLabel[i - *label];
    }
  }
}

bool FileWindow::WriteAt(std::int64_t offset, const char* bytes, std::size_t n) {
  if (mode_ == Mode::kRewrite) {
    if (const int error = file_.WriteAt(offset, bytes, n); error != 0) {
      error_ = error;
      write_failed_ = true;
      return false;
    }
  }
  // The label was just read, so all of it lies inside the window.
  std::memcpy(buffer_.get() + (offset - base_), bytes, n);
  rewritten_.push_back(offset);
  return true;
}

bool FileWindow::Seek(std::int64_t offset) {
  position_ = offset;
  at_end_ = false;
  return offset >= base_;
}

}  // namespace vornak
