#include "framework/path_rules.h"

namespace fw {

const char kFolderEnds[] = "\\/:";

// The same answers as the engine's JoinPath: a folder that ends in either
// slash, or in a drive's colon ("C:", that drive's current folder), takes
// the name straight after it.
std::string JoinDirectoryAndName(const std::string& directory, const std::string& name) {
  const bool full_path = (name.size() >= 2 && name[1] == ':') || name.rfind("\\\\", 0) == 0;
  if (directory.empty() || full_path) return name;
  if (directory.find_last_of(kFolderEnds) == directory.size() - 1) return directory + name;
  return directory + '\\' + name;
}

bool StartsAFlag(char c) { return c == '-' || c == '/'; }

}  // namespace fw
