#include <io.h>
#include <windows.h>

#include <string>

#include "cli/console_output.h"
#include "engine/utf16.h"

namespace vornak::cli {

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
