/*
 * Appends to the change log through a Win32 handle and reads a whole file back into a string.
 * Failures of the system calls pass through ErrnoOf, so callers get errno values as on POSIX.
 * Append and Sync use the handle as it stands, so Open must have succeeded first.
 */
#include <windows.h>

#include "cli/log_file.h"
#include "engine/utf16.h"
#include "engine/windows_errors.h"

namespace vornak::cli {

IdentityNames SystemIdentityNames() { return {"volume_serial", "file_id"}; }

struct LogFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

LogFile::LogFile() : handle_(std::make_unique<Handle>()) {}

LogFile::~LogFile() {
  if (handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

// Without FILE_SHARE_DELETE, nobody can delete or rename the log while it is open.
int LogFile::Open(const std::string& path) {
  // Appending only: every write lands at the end, whoever else appends.
  const HANDLE file = CreateFileW(Utf16(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  handle_->file = file;
  return 0;
}

// One WriteFile for all of `line`: a short count gives EIO, and the rest is not retried. The size
// must fit a DWORD.
int LogFile::Append(std::string_view line) {
  DWORD written = 0;
  if (!WriteFile(handle_->file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
    return ErrnoOf(GetLastError());
  }
  return written == line.size() ? 0 : EIO;
}

int LogFile::Sync() { return FlushFileBuffers(handle_->file) ? 0 : ErrnoOf(GetLastError()); }

int ReadWholeFile(const std::string& path, std::string& text) {
  const HANDLE file = CreateFileW(Utf16(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  text.clear();
  char buffer[64 * 1024];
  int error = 0;
  for (;;) {
    DWORD got = 0;
    // Success with 0 bytes is the end of the file; after an error, `text` keeps what was read
    // before.
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) error = ErrnoOf(GetLastError());
    if (error != 0 || got == 0) break;
    text.append(buffer, got);
  }
  CloseHandle(file);
  return error;
}

}  // namespace vornak::cli
