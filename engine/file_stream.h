// The scan's view of a C library stream.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vornak {

class FileStream {
 public:
  // `stream` must be positioned at `position`.
  FileStream(std::FILE* stream, std::int64_t position) : stream_(stream), position_(position) {}

  int Get() {
    const int byte = std::fgetc(stream_);
    if (byte != EOF) ++position_;
    return byte;
  }
  bool AtEnd() const { return std::feof(stream_) != 0; }
  bool ReadFailed() const { return std::ferror(stream_) != 0; }
  // Kept here rather than asked of the stream: on some C libraries ftell
  // costs a system call, and the scan asks at every 'D'.
  std::int64_t Position() const { return position_; }
  // The flush makes the write's success mean that the bytes reached the
  // file, not just the stream's buffer.
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
  // An update stream must be repositioned between writing and reading.
  bool Seek(std::int64_t offset);

 private:
  std::FILE* stream_;
  std::int64_t position_;
};

}  // namespace vornak
