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
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    bool whole = length != 0 && at + length <= utf8.size();
    for (std::size_t i = 1; whole && i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // No overlong form, nothing past U+10FFFF.
    whole = whole && !(length == 3 && code < 0x800) &&
            !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
    if (!whole) {
      wide += L'\xFFFD';
      ++at;
      continue;
    }
    if (code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    at += length;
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
    if (code < 0x80) {
      narrow += static_cast<char>(code);
    } else if (code < 0x800) {
      narrow += static_cast<char>(0xC0 | (code >> 6));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      narrow += static_cast<char>(0xE0 | (code >> 12));
      narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      narrow += static_cast<char>(0xF0 | (code >> 18));
      narrow += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    }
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
