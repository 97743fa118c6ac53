#include "framework/win32/classic_dialog_result.h"

namespace fw {

std::wstring ClassicDialogResult(const std::wstring& buffer, WORD file_offset) {
  // Several files: the folder ends in a NUL where the first name starts.
  const bool several =
      file_offset > 0 && file_offset <= buffer.size() && buffer[file_offset - 1] == L'\0';
  if (!several) {
    const std::size_t end = buffer.find(L'\0');
    return buffer.substr(0, end) + std::wstring(2, L'\0');
  }
  std::size_t end = 0;
  while (end + 1 < buffer.size() && !(buffer[end] == L'\0' && buffer[end + 1] == L'\0')) ++end;
  return buffer.substr(0, end) + std::wstring(2, L'\0');
}

}  // namespace fw
