// The scan's view of an open file: the bytes it reaches, read with few
// positional reads and held in memory, with the labels it rewrote overlaid,
// so the scan steps back over them in their new form.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

class FileWindow {
 public:
  enum class Mode {
    kRewrite,  // each label goes to the file with one positional write
    kPredict   // nothing is written; the labels are only kept in memory
  };

  // `earlier` (predict mode only) lists labels that an earlier run over the
  // same file would already have rewritten; they read as rewritten here.
  FileWindow(LabelFile& file, Mode mode, std::vector<std::int64_t> earlier = {});

  int Get();
  bool AtEnd() const { return at_end_; }
  bool ReadFailed() const { return error_ != 0 && !write_failed_; }
  std::int64_t Position() const { return position_; }
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
  bool Seek(std::int64_t offset);

  // Offsets of the labels rewritten (or, predicting, to be rewritten), in
  // the scan's order; only labels whose write succeeded.
  const std::vector<std::int64_t>& rewritten() const { return rewritten_; }
  int error() const { return error_; }

 private:
  bool Load();
  void OverlayEarlier(std::int64_t from);

  LabelFile& file_;
  Mode mode_;
  std::vector<std::int64_t> earlier_;  // sorted
  std::vector<std::int64_t> rewritten_;
  std::vector<char> bytes_;  // the file's bytes from offset base_ on
  std::int64_t base_ = 0;
  std::int64_t position_ = 0;
  bool file_ended_ = false;  // a read came back short: nothing lies past bytes_
  bool at_end_ = false;      // the indicator the scan sees, cleared by Seek
  bool write_failed_ = false;
  int error_ = 0;
};

}  // namespace vornak
