// The scan's view of an open file: the bytes it reaches, read with few
// positional reads and held in memory, with the labels it found overlaid in
// their new form, so the scan steps back over them as the classic scan
// over a rewritten file does. Nothing is written here: the repair writes
// the labels once the whole plan is known.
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
    kPredict,  // a dry run: the first label found asks whether the file may be written
    kPlan      // the repair's plan: it opens the file for writing itself, afterwards
  };

  // `earlier` lists places that read as `earlier_reads_as` here, whatever
  // the file holds: labels an earlier run over the same file would already
  // have rewritten, or for an undo the labels its record puts back.
  FileWindow(LabelFile& file, Mode mode, std::vector<std::int64_t> earlier = {},
             const char* earlier_reads_as = nullptr);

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
    return (error_ != 0 || not_disk_file_ || ends_short_) && !not_writable_;
  }
  std::int64_t Position() const { return position_; }
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
  bool Seek(std::int64_t offset);

  // The file's first bytes, labels rewritten, as far as they are still
  // held; empty once the window has moved on from the start.
  std::string_view HeldFromStart() const {
    return base_ == 0 ? std::string_view(buffer_.get(), size_) : std::string_view();
  }

  // Offsets of the labels to be rewritten, in the scan's order.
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
  const char* earlier_reads_as_;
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
  bool not_disk_file_ = false;
  bool grown_from_empty_ = false;
  bool ends_short_ = false;
  bool not_writable_ = false;
  int error_ = 0;
};

}  // namespace vornak
