// Everything the engine needs from the operating system beyond ISO C lives
// behind these few calls; platform_file.cpp holds both implementations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/label_file.h"

namespace vornak {

// Names one file whatever path reached it (a hard link, a symbolic link).
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

class PlatformFile;

struct OpenedFile {
  std::unique_ptr<PlatformFile> file;  // set when the open succeeded
  bool not_regular = false;            // a directory, FIFO, device...: left unopened
  int error = 0;                       // errno of a failed open, if known
};

// Opens an existing regular file for update, and only a regular file:
// anything else is refused before it is opened, so a FIFO's peer or a
// device never notices us.
OpenedFile OpenRegularFileForUpdate(const char* path);

class PlatformFile final : public LabelFile {
 public:
  struct Handle;
  explicit PlatformFile(std::unique_ptr<Handle> handle);
  ~PlatformFile() override;

  ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) override;
  int WriteAt(std::int64_t offset, const char* bytes, std::size_t size) override;
  int SyncData() override;
  int RestoreModificationTime() override;
  int Close() override;

  FileIdentity identity() const;

 private:
  std::unique_ptr<Handle> handle_;
};

// 64-bit stream positions, whatever the width of long.
int SeekStream(std::FILE* stream, std::int64_t offset, int origin);
std::int64_t TellStream(std::FILE* stream);

}  // namespace vornak
