#include "framework/path_rules.h"

namespace fw {

const char kFolderEnds[] = "\\/:";

std::string JoinDirectoryAndName(const std::string& directory, const std::string& name) {
  const bool full_path = (name.size() >= 2 && name[1] == ':') || name.rfind("\\\\", 0) == 0;
  if (directory.empty() || full_path) return name;
  // Its last backslash, or its last forward slash when it has no
  // backslash, may be its final character.
  const std::size_t last =
      directory.find_last_of(directory.find('\\') != std::string::npos ? "\\" : "/");
  if (last == directory.size() - 1) return directory + name;
  return directory + '\\' + name;
}

bool StartsAFlag(char c) { return c == '-' || c == '/'; }

}  // namespace fw
