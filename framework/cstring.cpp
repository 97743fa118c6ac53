#include "framework/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>


void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    bytes_.clear();
    return;
  }
  std::string result(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, again);
  va_end(again);
  result.pop_back();
  bytes_ = std::move(result);
}

LPTSTR CString::GetBuffer(int min_length) {
  if (min_length > GetLength()) bytes_.resize(static_cast<std::size_t>(min_length));
  return bytes_.data();
}

void CString::ReleaseBuffer(int new_length) {
  bytes_.resize(new_length >= 0 ? static_cast<std::size_t>(new_length)
                                : std::strlen(bytes_.c_str()));
}

int CString::Find(TCHAR ch, int start) const {
  const std::size_t at = bytes_.find(ch, Clamp(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
  const std::size_t at = bytes_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
