// A file whose first bytes are read once, up front, and kept: files
// repaired side by side are told apart by them before any is repaired (a
// file seen through two mounts, or a mirror, has two identities but one
// content), and the repair's own first read is then served from memory, so
// the look costs no request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/label_file.h"
#include "engine/platform_file.h"

namespace vornak {

class HeadKeptFile final : public LabelFile {
 public:
  // Reads the head of `file`, which must outlive this.
  explicit HeadKeptFile(LabelFile& file);

  // What the file is known by while files wait for one another: its size
  // and a digest of its head. Two files with one key are one file, or two
  // that merely look alike; either way they are repaired one after the
  // other, never as one.
  FileIdentity Key() const;

  // Reads go to the file again from now on: a file that may be this one
  // was repaired since the head was read.
  void Forget() {
    head_.clear();
    error_ = 0;
  }

  std::int64_t SizeWhenOpened() const override { return file_.SizeWhenOpened(); }
  std::int64_t SizeNow() override { return file_.SizeNow(); }
  ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) override;
  int OpenForWriting() override { return file_.OpenForWriting(); }
  int CheckWritable() override { return file_.CheckWritable(); }
  int WriteAt(std::int64_t offset, const char* bytes, std::size_t size) override;
  int SyncData() override { return file_.SyncData(); }
  int RestoreModificationTime() override { return file_.RestoreModificationTime(); }
  FileTime ModifiedWhenOpened() const override { return file_.ModifiedWhenOpened(); }
  int SetModificationTime(FileTime modified) override {
    return file_.SetModificationTime(modified);
  }
  int Close() override { return file_.Close(); }

 private:
  LabelFile& file_;
  std::string head_;
  int error_ = 0;  // of the head's read, told again to the first read of it
};

}  // namespace vornak
