// The engine's files on Windows: opened by the user's path or through the
// folder a walk holds, then read and written through the handle.
#include <windows.h>

#include <cerrno>
#include <memory>
#include <string>

#include "engine/nt_calls.h"
#include "engine/platform_file.h"
#include "engine/utf16.h"
#include "engine/windows_device_names.h"
#include "engine/windows_errors.h"
#include "engine/windows_handles.h"

namespace vornak {

// Opens a file, checks what was opened through its handle, and keeps that handle with the size,
// write time and identity seen then. Both ways of opening end in AdoptFile, which alone fills this
// state. Reads and writes carry their own offset, so they depend on no file position, and failures
// are returned as errno values.
struct PlatformFile::Handle {
  UniqueHandle file;
  std::int64_t size = 0;
  FILETIME modified{};
  FileIdentity identity;
};

namespace {

// Splits the offset into the two 32-bit halves that OVERLAPPED wants: 0x180000000 (6 GiB) gives
// Offset 0x80000000 and OffsetHigh 1.
OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

// What was opened, looked at through its handle: a file on a disk, and
// neither a folder nor a link (a link opened as itself).
OpenedFile AdoptFile(UniqueHandle file) {
  OpenedFile result;
  BY_HANDLE_FILE_INFORMATION info{};
  // The folder test comes before the link test, so a link that is itself a directory is reported
  // as kNotRegular, not kLink.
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
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  handle->size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  // Kept for RestoreModificationTime, which puts this value back.
  handle->modified = info.ftLastWriteTime;
  handle->identity = IdentityOf(info);
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

}  // namespace

OpenedFile OpenRegularFile(const char* path) {
  OpenedFile result;
  // Devices and pipes are refused by name, before anything is opened.
  if (NamesADevice(path) || InDeviceNamespace(path) || NamesAServerPipe(path)) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  const std::wstring wide = Utf16(path);
  // CreateFileW without FILE_FLAG_BACKUP_SEMANTICS refuses a folder with a plain access error, so
  // folders are recognised first to report EISDIR. If the attributes cannot be read, the open
  // below gives the reason.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    result.error = EISDIR;
    return result;
  }
  // Other processes may go on reading and writing the file meanwhile.
  const HANDLE opened =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    // Read at once, before another call can replace it, and used twice: for the kind of failure
    // and for the errno.
    const DWORD error = GetLastError();
    result.failure = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                         ? OpenFailure::kInUse
                         : OpenFailure::kCannotOpen;
    result.error = ErrnoOf(error);
    return result;
  }
  return AdoptFile(UniqueHandle(opened));
}

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  OpenedFile result;
  int error = 0;
  const HANDLE opened =
      OpenInFolder(folder.handle().folder.get(), name, kFileAccess, FILE_NON_DIRECTORY_FILE, error);
  // Failure here is a null handle, not INVALID_HANDLE_VALUE, and the error is already an errno,
  // with EBUSY marking a file in use.
  if (opened == nullptr) {
    result.failure = error == EBUSY ? OpenFailure::kInUse : OpenFailure::kCannotOpen;
    result.error = error;
    return result;
  }
  return AdoptFile(UniqueHandle(opened));
}

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  OVERLAPPED at = At(offset);
  DWORD read = 0;
  // A read starting at or past the end fails with ERROR_HANDLE_EOF. That counts as success with 0
  // bytes, so callers see the end as an empty read.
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
  // A short write is not continued but reported as EIO, even though some bytes may have reached
  // the file.
  return written == size ? 0 : EIO;
}

int PlatformFile::SyncData() {
  return FlushFileBuffers(handle_->file.get()) ? 0 : ErrnoOf(GetLastError());
}

int PlatformFile::RestoreModificationTime() {
  // The null arguments leave the creation and access times as they are.
  return SetFileTime(handle_->file.get(), nullptr, nullptr, &handle_->modified)
             ? 0
             : ErrnoOf(GetLastError());
}

// Opened for reading and writing at once: Windows XP, which the 32-bit
// build serves, has no way to reopen a handle for writing.
int PlatformFile::OpenForWriting() { return 0; }

int PlatformFile::CheckWritable() { return 0; }

int PlatformFile::Close() {
  // Ownership is released before closing, so the destructor cannot close the same handle again,
  // even when CloseHandle fails.
  return CloseHandle(handle_->file.release()) ? 0 : ErrnoOf(GetLastError());
}

PlatformFile::~PlatformFile() = default;

FileIdentity PlatformFile::identity() const { return handle_->identity; }

std::int64_t PlatformFile::SizeWhenOpened() const { return handle_->size; }

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Utf16(path);
  // With no buffer the call returns the length including the terminator; the second call returns
  // it without. For "C:\a" that is 5, then 4.
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  // A result not below the buffer size means the full path grew between the calls, as when the
  // current folder changed. The path is then returned as given.
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return Utf8(full);
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  // The 64-bit variant is needed because long, which fseek takes, has 32 bits on Windows.
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

}  // namespace vornak
