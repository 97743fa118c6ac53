#include "cli/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "names/utf16.h"

namespace vornak::cli {

bool PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // A console, and not NUL, which the runtime calls a terminal too.
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))), &mode) != 0;
}

bool ErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))), &mode) != 0;
}

int LastWriteError() {
  const DWORD error = GetLastError();
  // A reader gone is a broken pipe, however Windows (or Wine, whose pipes
  // answer ERROR_PIPE_NOT_CONNECTED) says it.
  if (errno == EINVAL &&
      (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)) {
    return EPIPE;
  }
  return errno != 0 ? errno : EIO;
}

bool WriteToConsole(std::FILE* stream, std::string_view text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  const std::wstring wide = Utf16(text);
  // What the stream holds goes first, so the lines keep their order.
  std::fflush(stream);
  DWORD written = 0;
  const DWORD length = static_cast<DWORD>(wide.size());
  return WriteConsoleW(handle, wide.data(), length, &written, nullptr) != 0;
}

}  // namespace vornak::cli
