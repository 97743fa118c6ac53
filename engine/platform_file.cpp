#include "engine/platform_file.h"

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vornak {

#ifdef _WIN32

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_NOT_READY:
      return ENXIO;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name Windows gives to a device in every folder (CON, NUL, COM1,
// nul.avi...): opening it would open the device.
bool NamesADevice(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != ':') --start;
  std::string name = path.substr(start, path.find('.', start) - start);
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
         name[3] >= '1' && name[3] <= '9';
}

// \\.\ names devices and pipes; \\?\ does too unless a drive or a share
// follows. Opening a pipe would connect to the server listening on it.
bool InDeviceNamespace(const std::string& path) {
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[1]) ||
      (path[2] != '.' && path[2] != '?') || !IsSeparator(path[3])) {
    return false;
  }
  const std::string rest = path.substr(4);
  const bool drive = rest.size() >= 2 && rest[1] == ':' &&
                     ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  const bool share = path[2] == '?' && rest.size() >= 4 && (rest[0] == 'U' || rest[0] == 'u') &&
                     (rest[1] == 'N' || rest[1] == 'n') && (rest[2] == 'C' || rest[2] == 'c') &&
                     IsSeparator(rest[3]);
  return !drive && !share;
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

struct PlatformFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  FILETIME modified{};
  FileIdentity identity;
};

OpenedFile OpenRegularFileForUpdate(const char* path) {
  OpenedFile result;
  // Devices and pipes are refused by name, before anything is opened.
  if (NamesADevice(path) || InDeviceNamespace(path)) {
    result.not_regular = true;
    return result;
  }
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.not_regular = true;
    result.error = EISDIR;
    return result;
  }
  // Other processes may go on reading and writing the file meanwhile.
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    result.error = ErrnoOf(GetLastError());
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    result.not_regular = true;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->file = file;
  handle->modified = info.ftLastWriteTime;
  handle->identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  OVERLAPPED at = At(offset);
  DWORD read = 0;
  if (!ReadFile(handle_->file, buffer, static_cast<DWORD>(size), &read, &at) &&
      GetLastError() != ERROR_HANDLE_EOF) {
    return {0, ErrnoOf(GetLastError())};
  }
  return {read, 0};
}

int PlatformFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  OVERLAPPED at = At(offset);
  DWORD written = 0;
  if (!WriteFile(handle_->file, bytes, static_cast<DWORD>(size), &written, &at)) {
    return ErrnoOf(GetLastError());
  }
  return written == size ? 0 : EIO;
}

int PlatformFile::SyncData() {
  return FlushFileBuffers(handle_->file) ? 0 : ErrnoOf(GetLastError());
}

int PlatformFile::RestoreModificationTime() {
  return SetFileTime(handle_->file, nullptr, nullptr, &handle_->modified) ? 0
                                                                          : ErrnoOf(GetLastError());
}

int PlatformFile::Close() {
  const HANDLE file = std::exchange(handle_->file, INVALID_HANDLE_VALUE);
  return CloseHandle(file) ? 0 : ErrnoOf(GetLastError());
}

PlatformFile::~PlatformFile() {
  if (handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

#else  // POSIX

static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

struct PlatformFile::Handle {
  int fd = -1;
  struct timespec modified {};
  FileIdentity identity;
};

OpenedFile OpenRegularFileForUpdate(const char* path) {
  OpenedFile result;
  // The type is looked at before the open: opening a FIFO would wake or
  // kill its peer, opening a device can allocate one (/dev/ptmx).
  struct stat looked {};
  if (::stat(path, &looked) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(looked.st_mode)) {
    result.not_regular = true;
    if (S_ISDIR(looked.st_mode)) result.error = EISDIR;
    return result;
  }
  // Still non-blocking and without a controlling terminal, in case the
  // path is swapped for something else between the look and the open.
  const int fd = ::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    result.not_regular = errno == EISDIR;
    return result;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != looked.st_dev ||
      opened.st_ino != looked.st_ino) {
    ::close(fd);
    result.not_regular = true;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->fd = fd;
  handle->modified = opened.st_mtim;
  handle->identity = {static_cast<std::uint64_t>(opened.st_dev),
                      static_cast<std::uint64_t>(opened.st_ino)};
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::pread(handle_->fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

int PlatformFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(handle_->fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

int PlatformFile::SyncData() { return ::fdatasync(handle_->fd) == 0 ? 0 : errno; }

int PlatformFile::RestoreModificationTime() {
  const struct timespec times[2] = {{0, UTIME_OMIT}, handle_->modified};
  return ::futimens(handle_->fd, times) == 0 ? 0 : errno;
}

int PlatformFile::Close() {
  // The descriptor is gone after close() whatever it returns; never retry.
  const int fd = std::exchange(handle_->fd, -1);
  return ::close(fd) == 0 ? 0 : errno;
}

PlatformFile::~PlatformFile() {
  if (handle_->fd >= 0) ::close(handle_->fd);
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return ::fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t TellStream(std::FILE* stream) { return ::ftello(stream); }

#endif

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FileIdentity PlatformFile::identity() const { return handle_->identity; }

}  // namespace vornak
