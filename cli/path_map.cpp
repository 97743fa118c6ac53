/*
 * Splits an OLD=NEW option into two prefixes and rewrites a path with the first pair that fits it.
 */
#include "cli/path_map.h"

#include "names/path_rules.h"

namespace vornak::cli {

std::optional<PathMap> ReadPathMap(const std::string& text) {
  const std::size_t equals = text.find('=');
  // NEW may hold '=' itself: "a=b=c" gives "a" and "b=c".
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) return std::nullopt;
  PathMap map{text.substr(0, equals), text.substr(equals + 1)};
  // "/archive/" maps as "/archive"; "/" stays the root.
  while (map.old_prefix.size() > 1 && IsPathSeparator(map.old_prefix.back()) &&
         !IsPathSeparator(map.old_prefix[map.old_prefix.size() - 2])) {
    map.old_prefix.pop_back();
  }
  return map;
}

std::string MappedPath(const std::string& path, const std::vector<PathMap>& maps) {
  for (const PathMap& map : maps) {
    // A map from ReadPathMap has at least one character here, which back() below needs.
    const std::string& old = map.old_prefix;
    if (!path.starts_with(old)) continue;
    const std::string rest = path.substr(old.size());
    // Whole components: /archive maps /archive/a.avi, never /archives/a.avi.
    if (!rest.empty() && !IsPathSeparator(rest.front()) && !IsPathSeparator(old.back())) continue;
    if (rest.empty()) return map.new_prefix;
    // One separator is dropped before the join: with /archive=/mnt, /archive/a.avi joins "a.avi"
    // to /mnt. After a root prefix there is none left to drop.
    return JoinPath(map.new_prefix, IsPathSeparator(rest.front()) ? rest.substr(1) : rest);
  }
  return path;
}

}  // namespace vornak::cli
