// Names cross into Windows as UTF-16: the program keeps UTF-8 inside (the
// bytes the Linux side carries) and uses the wide (W) calls at every
// boundary, so no name passes through a legacy ANSI code page, where a
// character it lacks becomes '?' or a look-alike ("Tape α.avi" read as
// "Tape a.avi", another file). Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "names/utf8.h"

namespace vornak {

// A Windows name is any run of 16-bit units: NTFS takes a surrogate with
// no partner, which UTF-8 proper cannot carry. Such a unit travels as the
// three bytes its code point would take (WTF-8), so each name comes back
// to exactly the units it was, never to U+FFFD and another file. Bytes
// that are no UTF-8 become U+FFFD, as MultiByteToWideChar makes them.
inline std::wstring Utf16(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = DecodeUtf8(utf8, at);
    if (sequence.length == 0) {
      wide += L'\xFFFD';
      ++at;
      continue;
    }
    const char32_t code = sequence.code;
    if (code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    at += sequence.length;
  }
  return wide;
}

inline std::string Utf8(std::wstring_view utf16) {
  std::string narrow;
  narrow.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    char32_t code = utf16[at];
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
        utf16[at + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++at] - 0xDC00);
    }
    AppendUtf8(narrow, code);
  }
  return narrow;
}

// A program's arguments as Windows holds them (wmain's), in UTF-8, with
// the argv array that C code takes.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, wchar_t** argv) {
    for (int i = 0; i < argc; ++i) strings_.push_back(Utf8(argv[i]));
    for (std::string& argument : strings_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

}  // namespace vornak
