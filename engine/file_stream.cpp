#include "file_stream.h"

#include "platform_file.h"

namespace vornak {

std::int64_t FileStream::Position() const { return TellStream(stream_); }

bool FileStream::WriteAt(std::int64_t offset, const char* bytes, std::size_t n) {
  return SeekStream(stream_, offset, SEEK_SET) == 0 &&
         std::fwrite(bytes, n, 1, stream_) == 1 && std::fflush(stream_) == 0;
}

bool FileStream::Seek(std::int64_t offset) {
  return SeekStream(stream_, offset, SEEK_SET) == 0;
}

}  // namespace vornak
