#include <windows.h>

#include <algorithm>
#include <memory>

#include "cli/wildcards.h"

namespace vornak::cli {

namespace {

struct FindCloseOf {
  void operator()(HANDLE search) const { FindClose(search); }
};

}  // namespace

std::vector<std::string> ExpandWildcards(const std::string& argument) {
  const std::size_t name_start = argument.find_last_of("\\/:") + 1;
  if (argument.find_first_of("*?", name_start) == std::string::npos) return {argument};
  std::vector<std::string> matches;
  WIN32_FIND_DATAA found{};
  const HANDLE first = FindFirstFileA(argument.c_str(), &found);
  if (first != INVALID_HANDLE_VALUE) {
    const std::unique_ptr<void, FindCloseOf> search(first);
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") matches.push_back(argument.substr(0, name_start) + name);
    } while (FindNextFileA(search.get(), &found));
  }
  if (matches.empty()) return {argument};
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace vornak::cli
