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

FileWindow::FileWindow(LabelFile& file, Mode mode, std::vector<std::int64_t> earlier,
                       const char* earlier_reads_as)
    : file_(file),
      mode_(mode),
      earlier_(std::move(earlier)),
      earlier_reads_as_(earlier_reads_as != nullptr ? earlier_reads_as : kReplacementLabel) {
  std::sort(earlier_.begin(), earlier_.end());
}

int FileWindow::GetAfterLoading() {
  if (at_end_ || error_ != 0 || not_disk_file_ || ends_short_ || !Load()) return EOF;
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
  // A read may come back short anywhere on a network or FUSE file system;
  // only the file's size, or a read of nothing, marks the end. On a local
  // disk the first read already stops at the size, so this costs no call.
  const std::int64_t size_when_opened = file_.SizeWhenOpened();
  std::size_t got = 0;
  while (got < want && from + static_cast<std::int64_t>(got) < size_when_opened) {
    const ReadResult read = file_.ReadAt(from + static_cast<std::int64_t>(got),
                                         buffer_.get() + size_ + got, want - got);
    if (read.error != 0) {
      error_ = read.error;
      return false;
    }
    if (read.bytes == 0) {
      // Nothing more before the size the file had when it was opened: it
      // was cut short meanwhile, or it is no file on a disk (a pseudo-file
      // seen through a FUSE pass-through claims a page and yields a line).
      // A regular file on a disk always reads to its size, so no capture
      // left alone meanwhile is refused for this.
      ends_short_ = true;
      at_end_ = true;
      return false;
    }
    got += read.bytes;
  }
  // A file whose size reads 0 but that yields bytes is a kernel pseudo-file
  // (/proc, /sys), whose value would be replaced whole by a write; unless
  // its size no longer reads 0, when it has grown since it was opened.
  if (size_when_opened == 0 && from == 0) {
    char probe;
    const ReadResult read = file_.ReadAt(0, &probe, 1);
    if (read.error != 0 || read.bytes > 0) {
      error_ = read.error;
      not_disk_file_ = read.error == 0;
      grown_from_empty_ = not_disk_file_ && file_.SizeNow() > 0;
      at_end_ = true;
      return false;
    }
  }
  size_ += got;
  if (got < want) file_ended_ = true;
  if (got == 0) {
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
      buffer_[static_cast<std::size_t>(i - base_)] = earlier_reads_as_[i - *label];
    }
  }
}

bool FileWindow::WriteAt(std::int64_t offset, const char* bytes, std::size_t n) {
  // A dry run asks whether the repair's open for writing would succeed.
  if (rewritten_.empty() && mode_ == Mode::kPredict) {
    if (const int error = file_.CheckWritable(); error != 0) {
      error_ = error;
      not_writable_ = true;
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
