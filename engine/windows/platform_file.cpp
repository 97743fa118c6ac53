// The engine's files on Windows: opened by the user's path or through the
// folder a walk holds, then read and written through the handle.
#include "engine/platform_file.h"

#include <windows.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "engine/windows/device_names.h"
#include "engine/windows/errors.h"
#include "engine/windows/handles.h"
#include "engine/windows/nt_calls.h"
#include "names/path_rules.h"
#include "names/utf16.h"

namespace vornak {

struct PlatformFile::Handle {
  UniqueHandle file;  // for reading, or for both once OpenForWriting succeeded
  bool writable = false;
  std::int64_t size = 0;
  FILETIME modified{};
  // The serial number of its volume where the walk's folder already told
  // it: a file found in a folder is on the folder's volume.
  std::optional<std::uint64_t> volume;
  bool in_folder = false;  // opened by its exact name through its folder
};

namespace {

// What the file is, its size and its time: what GetFileInformationByHandle
// tells, less the volume's serial number, which under Wine is a round trip
// to the mount manager per file. Under Wine both queries read the open
// file's own status, asking the server nothing.
struct FileFacts {
  std::int64_t size = 0;
  FILETIME modified{};
  DWORD attributes = 0;
};

bool LookAt(HANDLE file, FileFacts& facts) {
  FILE_BASIC_INFORMATION basic{};
  FILE_STANDARD_INFORMATION standard{};
  IO_STATUS_BLOCK status_block{};
  if (NtQueryInformationFile(file, &status_block, &basic, sizeof basic, FileBasicInformation) < 0 ||
      NtQueryInformationFile(file, &status_block, &standard, sizeof standard,
                             FileStandardInformation) < 0) {
    return false;
  }
  facts.size = standard.EndOfFile.QuadPart;
  facts.modified.dwLowDateTime = basic.LastWriteTime.LowPart;
  facts.modified.dwHighDateTime = static_cast<DWORD>(basic.LastWriteTime.HighPart);
  facts.attributes = basic.FileAttributes;
  return true;
}

// What was opened, looked at through its handle: a file on a disk, and
// neither a folder nor a link (a link opened as itself). `volume` is the
// folder's it was opened through, by its exact name; none for a file opened
// by its path.
OpenedFile AdoptFile(UniqueHandle file, std::optional<std::uint64_t> volume = std::nullopt) {
  OpenedFile result;
  FileFacts facts;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !LookAt(file.get(), facts) ||
      (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.failure = OpenFailure::kLink;
    return result;
  }
  auto handle = std::make_unique<PlatformFile::Handle>();
  handle->file = std::move(file);
  handle->size = facts.size;
  handle->modified = facts.modified;
  handle->volume = volume;
  handle->in_folder = volume.has_value();
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

// The file's number on its volume.
bool FileIndexOf(HANDLE file, std::int64_t& index) {
  FILE_INTERNAL_INFORMATION info{};
  IO_STATUS_BLOCK status_block{};
  if (NtQueryInformationFile(file, &status_block, &info, sizeof info, FileInternalInformation) <
      0) {
    return false;
  }
  index = info.IndexNumber.QuadPart;
  return true;
}

}  // namespace

OpenedFile OpenRegularFile(const char* path) {
  OpenedFile result;
  // Devices and pipes are refused by name, before anything is opened.
  if (NamesNoFile(path)) {
    result.failure = OpenFailure::kNotRegular;
    return result;
  }
  const std::wstring wide = Utf16(path);
  // Other processes may go on reading and writing the file meanwhile.
  const HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result.failure = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                         ? OpenFailure::kInUse
                         : OpenFailure::kCannotOpen;
    result.error = ErrnoOf(error);
    // A folder is refused so; only then is the name looked at again.
    if (error == ERROR_ACCESS_DENIED) {
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.failure = OpenFailure::kNotRegular;
        result.error = EISDIR;
      }
    }
    return result;
  }
  return AdoptFile(UniqueHandle(opened));
}

OpenedFile OpenRecordedFile(const char* path) {
  // By its exact name through its folder, as the walk opened it (the name
  // keeps its trailing dots and spaces, CON.avi is a file), and no link at
  // the name followed. The folder's own path is the one the repair named.
  const std::string full = path;
  const std::size_t start = NameStart(full);
  OpenedFile result;
  if (start == 0 || start == full.size()) {
    result.failure = OpenFailure::kCannotOpen;
    result.error = ENOENT;
    return result;
  }
  const OpenedFolder folder = OpenFolder(full.substr(0, start).c_str());
  if (folder.folder == nullptr) {
    result.failure = OpenFailure::kCannotOpen;
    result.error = folder.error;
    return result;
  }
  return OpenRegularFileIn(*folder.folder, full.substr(start));
}

// A named link is recorded as named, and its undo refused as a link.
std::string PlatformFile::RecordPath(const std::string& reached_by, const std::string&) const {
  if (!handle_->in_folder) return AbsolutePath(reached_by);
  const std::size_t start = NameStart(reached_by);
  return JoinPath(AbsolutePath(start == 0 ? "." : reached_by.substr(0, start)),
                  reached_by.substr(start));
}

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
  return AdoptFile(UniqueHandle(opened), folder.identity().first);
}

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  IO_STATUS_BLOCK status_block{};
  const NTSTATUS status = NtReadFile(handle_->file.get(), nullptr, nullptr, nullptr, &status_block,
                                     buffer, static_cast<ULONG>(size), &at, nullptr);
  if (status == kStatusEndOfFile) return {0, 0};
  if (status < 0) return {0, ErrnoOfStatus(status)};
  return {status_block.Information, 0};
}

int PlatformFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  if (!handle_->writable) return EBADF;
  LARGE_INTEGER at;
  at.QuadPart = offset;
  IO_STATUS_BLOCK status_block{};
  const NTSTATUS status = NtWriteFile(handle_->file.get(), nullptr, nullptr, nullptr, &status_block,
                                      bytes, static_cast<ULONG>(size), &at, nullptr);
  if (status < 0) return ErrnoOfStatus(status);
  return status_block.Information == size ? 0 : EIO;
}

int PlatformFile::SyncData() {
  return FlushFileBuffers(handle_->file.get()) ? 0 : ErrnoOf(GetLastError());
}

int PlatformFile::RestoreModificationTime() {
  return SetFileTime(handle_->file.get(), nullptr, nullptr, &handle_->modified)
             ? 0
             : ErrnoOf(GetLastError());
}

// A file's times count 100 ns steps since 1601.
constexpr std::int64_t kStepsTo1970 = 116444736000000000;

int PlatformFile::SetModificationTime(FileTime modified) {
  const auto steps = static_cast<std::uint64_t>(kStepsTo1970 + modified.seconds * 10000000 +
                                                modified.nanoseconds / 100);
  FILETIME time{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  return SetFileTime(handle_->file.get(), nullptr, nullptr, &time) ? 0 : ErrnoOf(GetLastError());
}

namespace {

// The file open as `file`, opened again for writing. Under Wine a reopen
// goes by the file's name, so the file reached must be the one in hand:
// another file renamed over it meanwhile is not written.
UniqueHandle ReopenForWriting(HANDLE file, int& error) {
  UniqueHandle writer(ReopenFile(file, kWritingAccess, error));
  if (writer == nullptr) return nullptr;
  std::int64_t was = 0;
  std::int64_t is = 0;
  if (!FileIndexOf(file, was) || !FileIndexOf(writer.get(), is) || was != is) {
    error = ENOENT;
    return nullptr;
  }
  return writer;
}

}  // namespace

int PlatformFile::OpenForWriting() {
  if (handle_->writable) return 0;
  int error = 0;
  UniqueHandle writer = ReopenForWriting(handle_->file.get(), error);
  if (writer == nullptr) return error;
  handle_->file = std::move(writer);
  handle_->writable = true;
  return 0;
}

// Only an open tells: the read-only attribute, the rights, and the sharing
// of whoever else has the file open all decide it.
int PlatformFile::CheckWritable() {
  if (handle_->writable) return 0;
  int error = 0;
  return ReopenForWriting(handle_->file.get(), error) != nullptr ? 0 : error;
}

int PlatformFile::Close() {
  return CloseHandle(handle_->file.release()) ? 0 : ErrnoOf(GetLastError());
}

PlatformFile::~PlatformFile() = default;

FileIdentity PlatformFile::identity() const {
  // Asked for by the dry run and the change log only. The volume's serial
  // number is a round trip to the mount manager under Wine: a walked file
  // takes its folder's.
  std::int64_t index = 0;
  if (handle_->volume && FileIndexOf(handle_->file.get(), index)) {
    return {*handle_->volume, static_cast<std::uint64_t>(index)};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle_->file.get(), &info)) return IdentityOf(info);
  FileIndexOf(handle_->file.get(), index);
  return {~std::uint64_t{0}, static_cast<std::uint64_t>(index)};
}

std::int64_t PlatformFile::SizeWhenOpened() const { return handle_->size; }

FileTime PlatformFile::ModifiedWhenOpened() const {
  const std::int64_t steps =
      static_cast<std::int64_t>((std::uint64_t{handle_->modified.dwHighDateTime} << 32) |
                                handle_->modified.dwLowDateTime) -
      kStepsTo1970;
  std::int64_t seconds = steps / 10000000, rest = steps % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  return {seconds, static_cast<std::int32_t>(rest * 100)};
}

std::int64_t PlatformFile::SizeNow() {
  FileFacts facts;
  return LookAt(handle_->file.get(), facts) ? facts.size : -1;
}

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

std::string WorkingFolder() { return {}; }

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return _fseeki64(stream, offset, origin);
}

std::int64_t TellStream(std::FILE* stream) { return _ftelli64(stream); }

bool IdentityOfPath(const std::string& path, FileIdentity& identity) {
  if (NamesNoFile(path)) return false;
  // No access asked: nothing is read, and a file in use by anyone is seen.
  const HANDLE file =
      CreateFileW(Utf16(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const UniqueHandle held(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  identity = IdentityOf(info);
  return true;
}

}  // namespace vornak
