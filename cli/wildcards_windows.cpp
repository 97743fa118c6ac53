#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "cli/wildcards.h"
#include "engine/path_rules.h"
#include "engine/utf16.h"

namespace vornak::cli {

namespace {

struct FindCloseOf {
  void operator()(HANDLE search) const { FindClose(search); }
};

// Windows matches a pattern against a file's 8.3 short name too, so
// "*.avi" finds "clip.avi_orig" (CLIP~1.AVI); a user's backup copy must not
// be repaired for that. Each long name is matched here as cmd.exe users
// read the pattern: '*' any run of characters, '?' any one, letters in
// either case. (Written out: the shell's PathMatchSpec would cost a DLL
// and takes only the ANSI code page.)
bool Matches(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::string& argument) {
  const std::size_t name_start = NameStart(argument);
  if (argument.find_first_of("*?", name_start) == std::string::npos) return {argument};
  std::vector<std::string> matches;
  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW(Utf16(argument).c_str(), &found);
  if (first != INVALID_HANDLE_VALUE) {
    const std::unique_ptr<void, FindCloseOf> search(first);
    do {
      const std::string name = Utf8(found.cFileName);
      if (name != "." && name != ".." &&
          Matches(name, std::string_view(argument).substr(name_start)))
        matches.push_back(argument.substr(0, name_start) + name);
    } while (FindNextFileW(search.get(), &found));
  }
  if (matches.empty()) return {argument};
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace vornak::cli
