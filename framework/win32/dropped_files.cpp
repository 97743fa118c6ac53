/*
 * Answers the narrow DragQueryFile by asking the wide call and converting its reply to UTF-8.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/win_defs.h"
#include "names/utf16.h"

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  if (index == 0xFFFFFFFF) return DragQueryFileW(drop, index, nullptr, 0);
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::wstring wide(length + 1, L'\0');
  wide.resize(DragQueryFileW(drop, index, wide.data(), length + 1));
  const std::string path = vornak::Utf8(wide);
  if (buffer == nullptr || size == 0) return static_cast<UINT>(path.size());
  // One byte is kept for the NUL: a 10-byte path in a buffer of 4 gives 3 bytes, and returns 3.
  const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}
