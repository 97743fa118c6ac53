// The scan's view of an open file: the bytes it reaches, read with few
// positional reads and held in memory, with the labels it rewrote overlaid,
// so the scan steps back over them in their new form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

class FileWindow {
 public:
  enum class Mode {
    kRewrite,  // each label goes to the file with one positional write
    kPredict,  // nothing is written; the labels are only kept in memory
    kPlan      // as kPredict, without asking whether the file may be written:
               // the repair that logs ahead writes the labels afterwards
  };

  // `earlier` (predict mode only) lists labels that an earlier run over the
  // same file would already have rewritten; they read as rewritten here.
  FileWindow(LabelFile& file, Mode mode, std::vector<std::int64_t> earlier = {});

  // Inline: the scan asks for every byte it compares.
  int Get() {
    const std::int64_t index = position_ - base_;
    if (index < static_cast<std::int64_t>(size_) && !at_end_) {
      ++position_;
      return static_cast<unsigned char>(buffer_[static_cast<std::size_t>(index)]);
    }
    return GetAfterLoading();
  }
  int SkipUntil(char c, int most) {
    if (at_end_ || most <= 0) return 0;
    const auto index = static_cast<std::size_t>(position_ - base_);
    if (index >= size_) return 0;
    const char* from = buffer_.get() + index;
    const std::size_t span = std::min(size_ - index, static_cast<std::size_t>(most));
    const void* hit = std::memchr(from, c, span);
    const std::size_t skipped = hit != nullptr ? static_cast<const char*>(hit) - from : span;
    position_ += static_cast<std::int64_t>(skipped);
    return static_cast<int>(skipped);
  }
  bool AtEnd() const { return at_end_; }
  bool ReadFailed() const {
    return (error_ != 0 || not_disk_file_ || ends_short_) && !write_failed_ && !not_writable_;
  }
  std::int64_t Position() const { return position_; }
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
  bool Seek(std::int64_t offset);

  // The file's first bytes, labels rewritten, as far as they are still
  // held; empty once the window has moved on from the start.
  std::string_view HeldFromStart() const {
    return base_ == 0 ? std::string_view(buffer_.get(), size_) : std::string_view();
  }

  // Offsets of the labels rewritten (or, predicting, to be rewritten), in
  // the scan's order; only labels whose write succeeded.
  const std::vector<std::int64_t>& rewritten() const { return rewritten_; }
  int error() const { return error_; }
  // The file's size read 0 but it yielded bytes: not a file on a disk.
  bool not_disk_file() const { return not_disk_file_; }
  // Its reads ended before the size it had when opened.
  bool ends_short() const { return ends_short_; }
  // Empty when opened, it holds bytes by its first read: a file being
  // written (a capture under way), not a pseudo-file.
  bool grown_from_empty() const { return grown_from_empty_; }
  // A label was found but the file may not be written (error() says why);
  // nothing was written.
  bool not_writable() const { return not_writable_; }

 private:
  int GetAfterLoading();
  bool Load();
  void OverlayEarlier(std::int64_t from);

  LabelFile& file_;
  Mode mode_;
  std::vector<std::int64_t> earlier_;  // sorted
  std::vector<std::int64_t> rewritten_;
  // The file's bytes from offset base_ on: size_ of them, in a buffer of
  // capacity_ that nothing clears first (it is always read into).
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::int64_t base_ = 0;
  std::int64_t position_ = 0;
  bool file_ended_ = false;  // a read came back short: nothing lies past what is held
  bool at_end_ = false;      // the indicator the scan sees, cleared by Seek
  bool write_failed_ = false;
  bool not_disk_file_ = false;
  bool grown_from_empty_ = false;
  bool ends_short_ = false;
  bool not_writable_ = false;
  int error_ = 0;
};

}  // namespace vornak
