#include "cli/log_file.h"

#include <windows.h>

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
  if (GetFileSizeEx(handle_->file.get(), &size) && size.QuadPart > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(size.QuadPart - 1);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = '\n';
    DWORD got = 0;
    if (ReadFile(handle_->file.get(), &last, 1, &got, &at) && got == 1 && last != '\n')
      line.push_back('\n');
  }
  line += record;
  DWORD written = 0;
  if (!WriteFile(handle_->file.get(), line.data(), static_cast<DWORD>(line.size()), &written,
                 nullptr)) {
    return ErrnoOf(GetLastError());
  }
  if (written != line.size()) return EIO;
  return 0;
}

int LogFile::Sync() { return FlushFileBuffers(handle_->file.get()) ? 0 : ErrnoOf(GetLastError()); }

std::string ReadWholeLog(const std::string& path, std::string& text,
                         const std::function<bool()>& stopped) {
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
  const UniqueHandle held(standard_input ? nullptr : file);
  text.clear();
  char buffer[64 * 1024];
  for (;;) {
    if (stopped()) return "stopped while it was read";
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      // A pipe's writer that has gone is the end of the log.
      if (error == ERROR_BROKEN_PIPE) return "";
      return ReasonOf(error);
    }
    if (got == 0) return "";
    text.append(buffer, got);
  }
}

}  // namespace vornak::cli
