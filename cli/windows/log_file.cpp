#include "cli/log_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "engine/windows/device_names.h"
#include "engine/windows/errors.h"
#include "engine/windows/handles.h"
#include "names/utf16.h"

namespace vornak::cli {

namespace {

std::string ReasonOf(DWORD error) { return std::strerror(ErrnoOf(error)); }

}  // namespace

IdentityNames SystemIdentityNames() { return {"volume_serial", "file_id"}; }

struct LogFile::Handle {
  UniqueHandle file;
  FileIdentity identity;
  // Where this run's last record ended the log, if nothing was appended
  // before it meanwhile: a log that still ends there ends in its newline.
  std::int64_t our_end = -1;
};

LogFile::LogFile() : handle_(std::make_unique<Handle>()) {}

LogFile::~LogFile() = default;

FileIdentity LogFile::identity() const { return handle_->identity; }

namespace {

// Whether `file` begins otherwise than a log that begins with `start`; an
// empty file, or a read that fails, tells nothing.
bool HoldsSomethingElse(HANDLE file, std::string_view start) {
  std::string head(start.size(), '\0');
  OVERLAPPED at{};
  DWORD got = 0;
  return ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, &at) && got > 0 &&
         !BeginsAsLog(head.substr(0, got), start);
}

}  // namespace

std::string LogFile::Open(const std::string& path, std::string_view start) {
  if (NamesNoFile(path)) return "a device's name, not a regular file";
  // A folder cannot be opened as a file at all: Windows would only say
  // that access is denied.
  if (const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "a folder, not a regular file";
  }
  // Appending only: every write lands at the end, whoever else appends.
  // Reading too, to see whether the last line was torn.
  const HANDLE file = CreateFileW(
      Utf16(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReasonOf(GetLastError());
  handle_->file.reset(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    handle_->file.reset();
    return "not a regular file";
  }
  handle_->identity = IdentityOf(info);
  if (HoldsSomethingElse(file, start)) {
    handle_->file.reset();
    return kNotALog;
  }
  return "";
}

std::string LogFile::Rehearse(const std::string& path, std::string_view start) {
  if (NamesNoFile(path)) return "a device's name, not a regular file";
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return ReasonOf(error);
    return "";  // the real run makes it in a folder that is there
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a folder, not a regular file";
  // The real run's own open, of an existing file only: opening for
  // appending changes nothing on Windows.
  const HANDLE file = CreateFileW(
      Utf16(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReasonOf(GetLastError());
  const UniqueHandle held(file);
  if (GetFileType(file) != FILE_TYPE_DISK) return "not a regular file";
  return HoldsSomethingElse(file, start) ? kNotALog : "";
}

int LogFile::Append(std::string_view record) {
  // A last line torn meanwhile (this run's, or another's that a full disk
  // or a quota cut) is ended first, in the same write, so it spoils only
  // itself and not this record.
  std::string line;
  LARGE_INTEGER size{};
  const bool sized = GetFileSizeEx(handle_->file.get(), &size) != 0;
  if (sized && size.QuadPart > 0 && size.QuadPart != handle_->our_end) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(size.QuadPart - 1);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = '\n';
    DWORD got = 0;
    if (ReadFile(handle_->file.get(), &last, 1, &got, &at) && got == 1 && last != '\n')
      line.push_back('\n');
  }
  line += record;
  handle_->our_end = -1;
  DWORD written = 0;
  if (!WriteFile(handle_->file.get(), line.data(), static_cast<DWORD>(line.size()), &written,
                 nullptr)) {
    return ErrnoOf(GetLastError());
  }
  if (written != line.size()) return EIO;
  // Where it ended, had nothing come between the look and the write; if
  // something did, the next look finds the log longer and reads its end.
  handle_->our_end = sized ? size.QuadPart + static_cast<std::int64_t>(line.size()) : -1;
  return 0;
}

int LogFile::Sync() { return FlushFileBuffers(handle_->file.get()) ? 0 : ErrnoOf(GetLastError()); }

struct LogReader::Handle {
  UniqueHandle kept;      // a log of its own name, or a pipe's kept copy
  HANDLE file = nullptr;  // the one read: `kept`, or standard input's
};

LogReader::LogReader() : handle_(std::make_unique<Handle>()) {}

LogReader::~LogReader() = default;

namespace {

// A file in the user's temporary folder that goes when its handle closes,
// however the process ends.
HANDLE TemporaryFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"vnk", 0, name) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(name);
    SetLastError(error);
  }
  return file;
}

// The whole of the pipe `from` into `kept`: empty, or why not.
std::string KeepPipe(HANDLE from, HANDLE kept, std::int64_t& size,
                     const std::function<bool()>& stopped) {
  char buffer[64 * 1024];
  size = 0;
  for (;;) {
    if (stopped()) return "stopped while it read the pipe";
    DWORD got = 0;
    if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      // A pipe's writer that has gone is the end of the log.
      if (error == ERROR_BROKEN_PIPE) return "";
      return ReasonOf(error);
    }
    if (got == 0) return "";
    DWORD wrote = 0;
    const bool written = WriteFile(kept, buffer, got, &wrote, nullptr) != 0;
    // A write that took only part of the bytes met a full disk.
    if (!written || wrote != got) {
      return kCannotKeepPipe + ReasonOf(written ? ERROR_DISK_FULL : GetLastError());
    }
    size += got;
  }
}

}  // namespace

std::string LogReader::Open(const std::string& path, const std::function<bool()>& stopped) {
  // "-" is standard input (type log | vornak-repair --undo=-), which the
  // process keeps open.
  const bool standard_input = path == "-";
  if (!standard_input && NamesNoFile(path)) return "a device's name, not a regular file or a pipe";
  const HANDLE file = standard_input
                          ? GetStdHandle(STD_INPUT_HANDLE)
                          : CreateFileW(Utf16(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return ReasonOf(GetLastError());
  UniqueHandle named(standard_input ? nullptr : file);
  if (GetFileType(file) == FILE_TYPE_DISK) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return ReasonOf(GetLastError());
    size_ = size.QuadPart;
    handle_->kept = std::move(named);
    handle_->file = file;
    return "";
  }
  const HANDLE temporary = TemporaryFile();
  if (temporary == INVALID_HANDLE_VALUE) {
    return kCannotKeepPipe + ReasonOf(GetLastError());
  }
  UniqueHandle kept(temporary);
  if (std::string failed = KeepPipe(file, kept.get(), size_, stopped); !failed.empty()) {
    return failed;
  }
  handle_->file = kept.get();
  handle_->kept = std::move(kept);
  return "";
}

std::string LogReader::ReadAt(std::int64_t offset, std::span<char> data, std::size_t& got) {
  got = 0;
  while (got < data.size()) {
    const std::int64_t at = offset + static_cast<std::int64_t>(got);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size() - got, 1 << 30));
    DWORD read = 0;
    if (!ReadFile(handle_->file, data.data() + got, wanted, &read, &where)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return ReasonOf(error);
    }
    if (read == 0) break;
    got += read;
  }
  return "";
}

}  // namespace vornak::cli
