#include "framework/path_rules.h"

namespace fw {

const char kFolderEnds[] = "/";

std::string JoinDirectoryAndName(const std::string& directory, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

// A path starts with '/' here: only a dash marks a flag.
bool StartsAFlag(char c) { return c == '-'; }

}  // namespace fw
