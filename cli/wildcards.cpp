/*
 * Turns one argument into the files it stands for, by a folder search on Windows and unchanged
 * elsewhere; the result is never empty.
 */
#include "cli/wildcards.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#endif

namespace vornak::cli {

#ifdef _WIN32

std::vector<std::string> ExpandWildcards(const std::string& argument) {
  // For "dir\*.avi" this is 4; with no separator npos + 1 wraps to 0, the whole argument.
  const std::size_t name_start = argument.find_last_of("\\/:") + 1;
  if (argument.find_first_of("*?", name_start) == std::string::npos) return {argument};
  std::vector<std::string> matches;
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(argument.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The search yields bare names, so the folder part is put back in front.
      const std::string name = found.cFileName;
      if (name != "." && name != "..") matches.push_back(argument.substr(0, name_start) + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  if (matches.empty()) return {argument};
  std::sort(matches.begin(), matches.end());
  return matches;
}

#else

std::vector<std::string> ExpandWildcards(const std::string& argument) { return {argument}; }

#endif

}  // namespace vornak::cli
