/*
 * Writes and seeks a C stream, moving position_ only after the stream call succeeded.
 */
#include "engine/file_stream.h"

#include "engine/platform_file.h"

namespace vornak {

bool FileStream::WriteAt(std::int64_t offset, const char* bytes, std::size_t n) {
  if (SeekStream(stream_, offset, SEEK_SET) != 0) return false;
  position_ = offset;
  // As one item of n bytes, a partial write returns 0 and fails.
  if (std::fwrite(bytes, n, 1, stream_) != 1 || std::fflush(stream_) != 0) return false;
  position_ += static_cast<std::int64_t>(n);
  return true;
}

bool FileStream::Seek(std::int64_t offset) {
  if (SeekStream(stream_, offset, SEEK_SET) != 0) return false;
  position_ = offset;
  return true;
}

}  // namespace vornak
