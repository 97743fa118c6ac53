// Names cross into Windows as UTF-16: the program keeps UTF-8 inside (the
// bytes the Linux side carries) and uses the wide (W) calls at every
// boundary, so no name passes through a legacy ANSI code page, where a
// character it lacks becomes '?' or a look-alike ("Tape α.avi" read as
// "Tape a.avi", another file). Windows only; header-only, so the framework
// uses it without linking the engine.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace vornak {

inline std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

inline std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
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
