#include "cli/wildcards.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "names/path_rules.h"
#include "names/utf16.h"

namespace vornak::cli {

namespace {

struct FindCloseOf {
  void operator()(HANDLE search) const { FindClose(search); }
};

// The case rule of NTFS and of FindFirstFileW: each UTF-16 unit upcased
// alone, as the system's table says. In ntdll since NT, so the XP build
// has it too; not in the compiler's headers.
extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR character);

// Windows matches a pattern against a file's 8.3 short name too, so
// "*.avi" finds "clip.avi_orig" (CLIP~1.AVI); a user's backup copy must not
// be repaired for that. Each long name is matched here as cmd.exe users
// read the pattern: '*' any run of characters, '?' any one, letters in
// either case. (Written out: the shell's PathMatchSpec would cost a DLL
// and takes only the ANSI code page.)
bool MatchesPlainly(std::wstring_view name, std::wstring_view pattern) {
  std::size_t n = 0, p = 0, star = std::wstring_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || RtlUpcaseUnicodeChar(pattern[p]) ==
                                                                RtlUpcaseUnicodeChar(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// And as cmd.exe reads two endings: "name.*" takes a name with no
// extension too ("*.*" is every file), and "name." only such names.
bool Matches(std::wstring_view name, std::wstring_view pattern) {
  const bool no_extension = name.find(L'.') == std::wstring_view::npos;
  if (pattern.size() > 1 && pattern.substr(pattern.size() - 2) == L".*" && no_extension &&
      MatchesPlainly(name, pattern.substr(0, pattern.size() - 2))) {
    return true;
  }
  if (!pattern.empty() && pattern.back() == L'.' && pattern != L"." && pattern != L"..") {
    return no_extension && MatchesPlainly(name, pattern.substr(0, pattern.size() - 1));
  }
  return MatchesPlainly(name, pattern);
}

}  // namespace

std::vector<Argument> ExpandWildcards(const std::string& argument) {
  const std::size_t name_start = NameStart(argument);
  if (argument.find_first_of("*?", name_start) == std::string::npos) return {{argument}};
  std::vector<Argument> matches;
  const std::wstring pattern = Utf16(argument.substr(name_start));
  // The whole folder is listed: FindFirstFileW's own reading of the
  // pattern differs between Windows and Wine at the edges matched here.
  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW(Utf16(argument.substr(0, name_start) + "*").c_str(), &found);
  if (first != INVALID_HANDLE_VALUE) {
    const std::unique_ptr<void, FindCloseOf> search(first);
    do {
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L".." && Matches(name, pattern)) {
        matches.push_back({argument.substr(0, name_start) + Utf8(name), true,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
      }
    } while (FindNextFileW(search.get(), &found));
  }
  if (matches.empty()) return {{argument}};
  std::sort(matches.begin(), matches.end(),
            [](const Argument& a, const Argument& b) { return a.path < b.path; });
  return matches;
}

}  // namespace vornak::cli
