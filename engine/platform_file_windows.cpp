// The engine's system calls on Windows.
#include <windows.h>
#include <winternl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The system's own error for a native call's status.
int ErrnoOfStatus(NTSTATUS status) { return ErrnoOf(RtlNtStatusToDosError(status)); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A handle that closes itself, so no error path can leak one.
struct CloseHandleOf {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, CloseHandleOf>;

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

// A folder's entries, read through its handle. Declared here: the
// compiler's headers leave it out, though every Windows since NT has it.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                               PVOID apc_context, PIO_STATUS_BLOCK status,
                                               PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS information_class,
                                               BOOLEAN single_entry, PUNICODE_STRING name,
                                               BOOLEAN restart_scan);

// What a walk asks of a folder and of a file: enough to list the one and to
// read and write the other, never to delete or rename either. Without
// FILE_SHARE_DELETE nobody else may rename or remove them, nor a folder
// above them, while they are held.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr ACCESS_MASK kFileAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
constexpr ULONG kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// `name` inside the folder held by `folder`, opened through that handle
// without following a link or junction: the name cannot lead anywhere but
// into that folder. Returns the handle, or null with the errno in `error`.
HANDLE OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG kind,
                    int& error) {
  std::wstring wide = Utf16(name);
  if (wide.size() > 0x7FFF) {
    error = ENAMETOOLONG;
    return nullptr;
  }
  UNICODE_STRING object_name;
  object_name.Buffer = wide.data();
  object_name.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  object_name.MaximumLength = object_name.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status_block{};
  HANDLE opened = nullptr;
  const NTSTATUS status =
      NtCreateFile(&opened, access, &attributes, &status_block, nullptr, 0, kSharing, FILE_OPEN,
                   kind | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) {
    error = ErrnoOfStatus(status);
    return nullptr;
  }
  return opened;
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

// The folder held open (see kFolderAccess) and the path it was reached by,
// for going back up and for messages.
struct PlatformFolder::Handle {
  UniqueHandle folder;
  std::string path;
  FileIdentity identity;
};

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // Windows takes either slash, and "C:" names a drive's current folder.
  if (IsSeparator(folder.back()) || folder.back() == ':') return folder + name;
  return folder + '\\' + name;
}

namespace {

// What was opened, looked at through its handle: a file on a disk, and
// neither a folder nor a link (a link opened as itself).
OpenedFile AdoptFile(UniqueHandle file) {
  OpenedFile result;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.failure = OpenFailure::kLink;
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

}  // namespace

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
  return AdoptFile(UniqueHandle(opened));
}

namespace {

// A folder opened (by path or through its parent), looked at through its
// handle: a folder, and not a link unless the user named it.
OpenedFolder AdoptFolder(UniqueHandle folder, std::string path, bool refuse_links) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(folder.get(), &info)) return {nullptr, ErrnoOf(GetLastError())};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {nullptr, ENOTDIR};
  if (refuse_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return {nullptr, ELOOP};
  }
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->folder = std::move(folder);
  handle->path = std::move(path);
  handle->identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

// A folder by its path: a link to it is followed when `follow` is set.
OpenedFolder FolderAt(std::string path, bool follow) {
  const HANDLE opened = CreateFileW(
      Utf16(path).c_str(), kFolderAccess, kSharing, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {nullptr, error == ERROR_DIRECTORY ? ENOTDIR : ErrnoOf(error)};
  }
  return AdoptFolder(UniqueHandle(opened), std::move(path), false);
}

}  // namespace

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  OpenedFile result;
  int error = 0;
  const HANDLE opened =
      OpenInFolder(folder.handle().folder.get(), name, kFileAccess, FILE_NON_DIRECTORY_FILE, error);
  if (opened == nullptr) {
    result.failure = error == EBUSY ? OpenFailure::kInUse : OpenFailure::kCannotOpen;
    result.error = error;
    return result;
  }
  return AdoptFile(UniqueHandle(opened));
}

OpenedFolder OpenFolder(const char* path) { return FolderAt(path, true); }

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  int error = 0;
  const HANDLE opened =
      OpenInFolder(parent.handle().folder.get(), name, kFolderAccess, FILE_DIRECTORY_FILE, error);
  if (opened == nullptr) return {nullptr, error};
  return AdoptFolder(UniqueHandle(opened), JoinPath(parent.handle().path, name), true);
}

// Windows opens nothing by ".." through a handle: the parent is opened by
// its path, and must be the folder the walk came down from.
OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity expected) {
  const std::string& path = child.handle().path;
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  if (end == 0) return {nullptr, ENOENT};
  OpenedFolder parent = FolderAt(path.substr(0, end - 1), false);
  if (parent.folder != nullptr && parent.folder->identity() != expected) return {nullptr, 0};
  return parent;
}

FolderListing ListFolder(const PlatformFolder& folder) {
  FolderListing listing;
  // Entries are variable-length records; the buffer holds a few hundred.
  std::vector<std::uint64_t> records(8 * 1024);
  char* const buffer = reinterpret_cast<char*>(records.data());
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK status_block{};
    const NTSTATUS status =
        NtQueryDirectoryFile(folder.handle().folder.get(), nullptr, nullptr, nullptr, &status_block,
                             buffer, static_cast<ULONG>(records.size() * sizeof records[0]),
                             FileDirectoryInformation, FALSE, nullptr, restart);
    if (status == static_cast<NTSTATUS>(0x80000006L)) break;  // STATUS_NO_MORE_FILES
    if (status < 0) {
      listing.error = ErrnoOfStatus(status);
      break;
    }
    for (std::size_t at = 0;;) {
      const auto* record = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer + at);
      const std::string name =
          Utf8(std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t)));
      if (name != "." && name != "..") {
        FolderEntry entry{name, FolderEntry::Kind::kFile};
        // Links and junctions are not followed, as links are not elsewhere.
        if ((record->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
          entry.kind = FolderEntry::Kind::kOther;
        } else if ((record->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          entry.kind = FolderEntry::Kind::kFolder;
        }
        listing.entries.push_back(std::move(entry));
      }
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
  }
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
