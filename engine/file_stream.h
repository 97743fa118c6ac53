// The scan's view of a real file: the C library's buffered stream.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vornak {

class FileStream {
 public:
  explicit FileStream(std::FILE* stream) : stream_(stream) {}

  int Get() { return std::fgetc(stream_); }
  bool AtEnd() const { return std::feof(stream_) != 0; }
  std::int64_t Position() const;
  // The flush makes the write's success mean that the bytes reached the
  // file, not just the stream's buffer.
  bool WriteAt(std::int64_t offset, const char* bytes, std::size_t n);
  // An update stream must be repositioned between writing and reading.
  bool Seek(std::int64_t offset);

 private:
  std::FILE* stream_;
};

}  // namespace vornak
