#include "engine/platform_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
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
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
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
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// The name of the last component as Windows matches it against its device
// names: trailing dots, spaces and colons dropped, then the extension and
// the spaces and colons before it ("nul .avi", "COM1:", "con:.x").
std::string DeviceMatchName(std::string path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '.' || path.back() == ':'))
    path.pop_back();
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  // A drive letter's colon ("C:NUL") ends the prefix too.
  if (path.size() - start >= 2 && path[start + 1] == ':') start += 2;
  std::string name = path.substr(start, path.find('.', start) - start);
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  for (char& c : name) c = Upper(c);
  return name;
}

// A name Windows gives to a device in every folder (CON, NUL, COM1,
// nul.avi, con:...): opening it would open the device.
bool NamesADevice(const std::string& path) {
  const std::string name = DeviceMatchName(path);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
         name[3] >= '1' && name[3] <= '9';
}

bool IsDriveRootedPath(const std::string& rest) {
  return rest.size() >= 3 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
         rest[1] == ':' && IsSeparator(rest[2]);
}

bool IsUncPath(const std::string& rest) {
  return rest.size() >= 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' &&
         Upper(rest[2]) == 'C' && IsSeparator(rest[3]);
}

// \\.\, \\?\ and the native \??\ name devices, pipes, volumes and the
// object manager's GLOBALROOT unless a drive path or a share follows.
// Opening a pipe would connect to the server listening on it.
bool InDeviceNamespace(const std::string& path) {
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[3])) return false;
  const bool prefixed = (IsSeparator(path[1]) && (path[2] == '.' || path[2] == '?')) ||
                        (path[1] == '?' && path[2] == '?');
  if (!prefixed) return false;
  const std::string rest = path.substr(4);
  return !IsDriveRootedPath(rest) && !IsUncPath(rest);
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (IsSeparator(folder.back()) || folder.back() == ':')) return folder + name;
  return folder + kPathSeparator + name;
}

}  // namespace

struct PlatformFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::int64_t size = 0;
  FILETIME modified{};
  FileIdentity identity;
};

// Windows walks by name; a junction or link on the way is refused by its
// attributes when each folder is entered.
struct PlatformFolder::Handle {
  std::string path;
  FileIdentity identity;
};

OpenedFile OpenRegularFileForUpdate(const char* path) {
  OpenedFile result;
  // Devices and pipes are refused by name, before anything is opened.
  if (NamesADevice(path) || InDeviceNamespace(path)) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    result.error = EISDIR;
    return result;
  }
  // Other processes may go on reading and writing the file meanwhile.
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result.failure = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                         ? OpenFailure::kInUse
                         : OpenFailure::kCannotOpen;
    result.error = ErrnoOf(error);
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->file = file;
  handle->size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  handle->modified = info.ftLastWriteTime;
  handle->identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  const std::string path = Joined(folder.handle().path, name);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    OpenedFile link;
    link.failure = OpenFailure::kLink;
    return link;
  }
  return OpenRegularFileForUpdate(path.c_str());
}

namespace {

OpenedFolder FolderAt(std::string path, bool refuse_links) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {nullptr, ErrnoOf(GetLastError())};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {nullptr, ENOTDIR};
  if (refuse_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {nullptr, ELOOP};
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->path = std::move(path);
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

}  // namespace

OpenedFolder OpenFolder(const char* path) { return FolderAt(path, false); }

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  return FolderAt(Joined(parent.handle().path, name), true);
}

OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity) {
  const std::string& path = child.handle().path;
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  if (end == 0) return {nullptr, ENOENT};
  return FolderAt(path.substr(0, end - 1), false);
}

FolderListing ListFolder(const PlatformFolder& folder) {
  FolderListing listing;
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(Joined(folder.handle().path, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root holds no "." entry, so an empty one finds nothing.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) listing.error = ErrnoOf(GetLastError());
    return listing;
  }
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    // '?' stands where the code page holds no character for one of the
    // name's (on a Windows that ignores the program's UTF-8 code page): no
    // file has that name, so it is named as a failure, never passed on.
    if (name.find('?') != std::string::npos) {
      listing.unexamined.emplace_back(name, EILSEQ);
      continue;
    }
    FolderEntry entry{name, FolderEntry::Kind::kFile};
    // Links and junctions are not followed, as links are not elsewhere.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      entry.kind = FolderEntry::Kind::kOther;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = FolderEntry::Kind::kFolder;
    }
    listing.entries.push_back(std::move(entry));
  } while (FindNextFileA(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) listing.error = ErrnoOf(GetLastError());
  FindClose(search);
  return listing;
}

PlatformFolder::~PlatformFolder() = default;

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

std::string AbsolutePath(const std::string& path) {
  const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::string full(length, '\0');
  const DWORD written = GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

#else  // POSIX

static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

struct PlatformFile::Handle {
  int fd = -1;
  std::int64_t size = 0;
  struct timespec modified {};
  FileIdentity identity;
};

struct PlatformFolder::Handle {
  int fd = -1;
  FileIdentity identity;
};

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// `name` in the folder `at` (AT_FDCWD for a path as given). The type is
// looked at before the open: opening a FIFO would wake or kill its peer,
// opening a device can allocate one (/dev/ptmx).
OpenedFile OpenChecked(int at, const char* name, bool follow_links) {
  OpenedFile result;
  struct stat looked {};
  if (::fstatat(at, name, &looked, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    result.failure = OpenFailure::kCannotOpen;
    result.error = errno;
    return result;
  }
  if (!S_ISREG(looked.st_mode)) {
    result.failure = S_ISLNK(looked.st_mode) ? OpenFailure::kLink : OpenFailure::kNotRegular;
    if (S_ISDIR(looked.st_mode)) result.error = EISDIR;
    return result;
  }
  // Still non-blocking and without a controlling terminal, in case the
  // name is swapped for something else between the look and the open.
  const int flags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
  const int fd = ::openat(at, name, flags);
  if (fd < 0) {
    result.error = errno;
    result.failure = errno == EISDIR   ? OpenFailure::kChanged
                     : errno == ELOOP && !follow_links ? OpenFailure::kLink
                                                       : OpenFailure::kCannotOpen;
    return result;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    result.failure = OpenFailure::kCannotOpen;
    result.error = errno;
    ::close(fd);
    return result;
  }
  if (!S_ISREG(opened.st_mode) || IdentityOf(opened) != IdentityOf(looked)) {
    ::close(fd);
    result.failure = OpenFailure::kChanged;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->fd = fd;
  handle->size = opened.st_size;
  handle->modified = opened.st_mtim;
  handle->identity = IdentityOf(opened);
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

OpenedFolder AdoptFolder(int fd) {
  if (fd < 0) return {nullptr, errno};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return {nullptr, error};
  }
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->fd = fd;
  handle->identity = IdentityOf(info);
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC;

FolderEntry::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FolderEntry::Kind::kFile;
  if (S_ISDIR(mode)) return FolderEntry::Kind::kFolder;
  return FolderEntry::Kind::kOther;
}

}  // namespace

OpenedFile OpenRegularFileForUpdate(const char* path) { return OpenChecked(AT_FDCWD, path, true); }

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  return OpenChecked(folder.handle().fd, name.c_str(), false);
}

OpenedFolder OpenFolder(const char* path) { return AdoptFolder(::open(path, kFolderFlags)); }

bool IsFolder(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  const int fd = ::openat(parent.handle().fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
  // With O_DIRECTORY a link in the folder's place fails as "not a folder";
  // name it for what it is.
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    const bool link = error == ENOTDIR &&
                      ::fstatat(parent.handle().fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(info.st_mode);
    return {nullptr, link ? ELOOP : error};
  }
  return AdoptFolder(fd);
}

OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity expected) {
  OpenedFolder parent = AdoptFolder(::openat(child.handle().fd, "..", kFolderFlags));
  if (parent.folder != nullptr && parent.folder->identity() != expected) return {nullptr, 0};
  return parent;
}

FolderListing ListFolder(const PlatformFolder& folder) {
  FolderListing listing;
  // A descriptor of its own: the directory stream owns and moves it.
  const int fd = ::openat(folder.handle().fd, ".", kFolderFlags);
  DIR* stream = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (stream == nullptr) {
    listing.error = errno;
    if (fd >= 0) ::close(fd);
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry listed{std::string(name), FolderEntry::Kind::kOther};
    if (entry->d_type == DT_REG) {
      listed.kind = FolderEntry::Kind::kFile;
    } else if (entry->d_type == DT_DIR) {
      listed.kind = FolderEntry::Kind::kFolder;
    } else if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        listing.unexamined.emplace_back(listed.name, errno);
        continue;
      }
      listed.kind = KindOf(info.st_mode);
    }
    listing.entries.push_back(std::move(listed));
  }
  ::closedir(stream);
  return listing;
}

PlatformFolder::~PlatformFolder() {
  if (handle_->fd >= 0) ::close(handle_->fd);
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

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder.back() == '/' ? folder + path : folder + '/' + path;
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return ::fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t TellStream(std::FILE* stream) { return ::ftello(stream); }

#endif

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FileIdentity PlatformFile::identity() const { return handle_->identity; }

std::int64_t PlatformFile::SizeWhenOpened() const { return handle_->size; }

PlatformFolder::PlatformFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FileIdentity PlatformFolder::identity() const { return handle_->identity; }

// Shared by both systems: the folder part through OpenFolderBelow, then
// the file itself in the folder reached.
OpenedFile OpenRegularFileBelow(const PlatformFolder& folder, const std::string& relative) {
  const std::size_t last = relative.rfind(kPathSeparator);
  if (last == std::string::npos) return OpenRegularFileIn(folder, relative);
  const OpenedFolder parent = OpenFolderBelow(folder, relative.substr(0, last));
  if (parent.folder == nullptr) {
    OpenedFile failed;
    failed.failure = parent.error == ELOOP ? OpenFailure::kLink : OpenFailure::kCannotOpen;
    failed.error = parent.error;
    return failed;
  }
  return OpenRegularFileIn(*parent.folder, relative.substr(last + 1));
}

// Shared by both systems: one component after another, none a link.
OpenedFolder OpenFolderBelow(const PlatformFolder& root, const std::string& relative) {
  OpenedFolder current;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find(kPathSeparator, start);
    if (end == std::string::npos) end = relative.size();
    const PlatformFolder& parent = current.folder != nullptr ? *current.folder : root;
    OpenedFolder next = OpenSubfolder(parent, relative.substr(start, end - start));
    if (next.folder == nullptr) return next;
    current = std::move(next);
    start = end + 1;
  }
  if (current.folder == nullptr) return {nullptr, EINVAL};
  return current;
}

}  // namespace vornak
