#include "platform_file.h"

#include <cerrno>

#ifdef _WIN32
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vornak {

#ifdef _WIN32

namespace {

// Windows has no FIFOs to block on; opening and then checking is safe.
OpenedFile OpenRegular(const char* path, const char* mode) {
  OpenedFile result;
  std::FILE* stream = _fsopen(path, mode, _SH_DENYNO);
  if (stream == nullptr) {
    result.error = errno;
    return result;
  }
  struct _stat64 info;
  if (_fstat64(_fileno(stream), &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
    std::fclose(stream);
    result.not_regular = true;
    return result;
  }
  result.stream = stream;
  return result;
}

}  // namespace

OpenedFile OpenRegularFileForUpdate(const char* path) { return OpenRegular(path, "r+b"); }
OpenedFile OpenRegularFileForReading(const char* path) { return OpenRegular(path, "rb"); }

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

#else  // POSIX

static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace {

// O_NONBLOCK keeps open() from waiting on a FIFO with no writer, O_NOCTTY
// keeps a terminal from becoming ours; fstat then refuses anything that is
// not a regular file before a single byte is read or written.
OpenedFile OpenRegular(const char* path, int access, const char* mode) {
  OpenedFile result;
  const int fd = ::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    result.not_regular = errno == EISDIR;
    return result;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.not_regular = true;
    return result;
  }
  // O_NONBLOCK has no effect on regular files, so it may stay set.
  result.stream = ::fdopen(fd, mode);
  if (result.stream == nullptr) {
    result.error = errno;
    ::close(fd);
  }
  return result;
}

}  // namespace

OpenedFile OpenRegularFileForUpdate(const char* path) {
  return OpenRegular(path, O_RDWR, "r+b");
}

OpenedFile OpenRegularFileForReading(const char* path) {
  return OpenRegular(path, O_RDONLY, "rb");
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return ::fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t TellStream(std::FILE* stream) { return ::ftello(stream); }

#endif

}  // namespace vornak
