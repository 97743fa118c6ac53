// The engine's system calls on Windows.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform_file.h"
#include "engine/utf16.h"

namespace vornak {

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

// A handle that closes itself, so no error path can leak one.
struct CloseHandleOf {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, CloseHandleOf>;

struct FindCloseOf {
  void operator()(HANDLE search) const { FindClose(search); }
};
using UniqueSearch = std::unique_ptr<void, FindCloseOf>;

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
  for (char& c : name) c = AsciiLower(c);
  return name;
}

// Windows takes the superscript digits as device numbers too (COM¹): in
// UTF-8, or as the single byte of the ANSI code page.
bool IsDeviceDigit(std::string_view digit) {
  if (digit.size() == 1) {
    const auto byte = static_cast<unsigned char>(digit[0]);
    return (byte >= '1' && byte <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
  }
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// A name Windows gives to a device in every folder (CON, NUL, COM1,
// nul.avi, con:...): opening it would open the device.
bool NamesADevice(const std::string& path) {
  const std::string name = DeviceMatchName(path);
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (name == device) return true;
  }
  return name.size() >= 4 && (name.starts_with("com") || name.starts_with("lpt")) &&
         IsDeviceDigit(std::string_view(name).substr(3));
}

bool IsDriveRootedPath(const std::string& rest) {
  return rest.size() >= 3 &&
         ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
         rest[1] == ':' && IsSeparator(rest[2]);
}

bool IsUncPath(const std::string& rest) {
  return rest.size() >= 4 && AsciiLower(rest[0]) == 'u' && AsciiLower(rest[1]) == 'n' &&
         AsciiLower(rest[2]) == 'c' && IsSeparator(rest[3]);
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

}  // namespace

struct PlatformFile::Handle {
  UniqueHandle file;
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

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // Windows takes either slash, and "C:" names a drive's current folder.
  if (IsSeparator(folder.back()) || folder.back() == ':') return folder + name;
  return folder + '\\' + name;
}

OpenedFile OpenRegularFile(const char* path) {
  OpenedFile result;
  // Devices and pipes are refused by name, before anything is opened.
  if (NamesADevice(path) || InDeviceNamespace(path)) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    result.error = EISDIR;
    return result;
  }
  // Other processes may go on reading and writing the file meanwhile.
  const HANDLE opened = CreateFileW(Utf16(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result.failure = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                         ? OpenFailure::kInUse
                         : OpenFailure::kCannotOpen;
    result.error = ErrnoOf(error);
    return result;
  }
  UniqueHandle file(opened);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->file = std::move(file);
  handle->size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  handle->modified = info.ftLastWriteTime;
  handle->identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  const std::string path = JoinPath(folder.handle().path, name);
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    OpenedFile link;
    link.failure = OpenFailure::kLink;
    return link;
  }
  return OpenRegularFile(path.c_str());
}

namespace {

OpenedFolder FolderAt(std::string path, bool refuse_links) {
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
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
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  return FolderAt(JoinPath(parent.handle().path, name), true);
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
  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW(Utf16(JoinPath(folder.handle().path, "*")).c_str(), &found);
  if (first == INVALID_HANDLE_VALUE) {
    // A drive's root holds no "." entry, so an empty one finds nothing.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) listing.error = ErrnoOf(GetLastError());
    return listing;
  }
  const UniqueSearch search(first);
  do {
    const std::string name = Utf8(found.cFileName);
    if (name == "." || name == "..") continue;
    FolderEntry entry{name, FolderEntry::Kind::kFile};
    // Links and junctions are not followed, as links are not elsewhere.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      entry.kind = FolderEntry::Kind::kOther;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = FolderEntry::Kind::kFolder;
    }
    listing.entries.push_back(std::move(entry));
  } while (FindNextFileW(search.get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) listing.error = ErrnoOf(GetLastError());
  return listing;
}

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

PlatformFolder::PlatformFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

PlatformFolder::~PlatformFolder() = default;

FileIdentity PlatformFolder::identity() const { return handle_->identity; }

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  OVERLAPPED at = At(offset);
  DWORD read = 0;
  if (!ReadFile(handle_->file.get(), buffer, static_cast<DWORD>(size), &read, &at) &&
      GetLastError() != ERROR_HANDLE_EOF) {
    return {0, ErrnoOf(GetLastError())};
  }
  return {read, 0};
}

int PlatformFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  OVERLAPPED at = At(offset);
  DWORD written = 0;
  if (!WriteFile(handle_->file.get(), bytes, static_cast<DWORD>(size), &written, &at)) {
    return ErrnoOf(GetLastError());
  }
  return written == size ? 0 : EIO;
}

int PlatformFile::SyncData() {
  return FlushFileBuffers(handle_->file.get()) ? 0 : ErrnoOf(GetLastError());
}

int PlatformFile::RestoreModificationTime() {
  return SetFileTime(handle_->file.get(), nullptr, nullptr, &handle_->modified)
             ? 0
             : ErrnoOf(GetLastError());
}

// Opened for reading and writing at once: Windows XP, which the 32-bit
// build serves, has no way to reopen a handle for writing.
int PlatformFile::OpenForWriting() { return 0; }

int PlatformFile::CheckWritable() { return 0; }

int PlatformFile::Close() {
  return CloseHandle(handle_->file.release()) ? 0 : ErrnoOf(GetLastError());
}

PlatformFile::~PlatformFile() = default;

FileIdentity PlatformFile::identity() const { return handle_->identity; }

std::int64_t PlatformFile::SizeWhenOpened() const { return handle_->size; }

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Utf16(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return Utf8(full);
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

}  // namespace vornak
