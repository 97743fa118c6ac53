// --path-map=OLD=NEW: a change log's records read where their files are
// now (a copied or moved archive), as GCC's -fdebug-prefix-map maps
// recorded paths. Whole path components only; the first map that fits
// decides. The records' fingerprints still decide which file is which.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vornak::cli {

struct PathMap {
  std::string old_prefix;  // no separator at its end, but a root's own
  std::string new_prefix;
};

// OLD=NEW split at its first '=', or none when either side is empty.
std::optional<PathMap> ReadPathMap(const std::string& text);

// `path` with the first fitting map's OLD replaced by its NEW; as it is
// when none fits.
std::string MappedPath(const std::string& path, const std::vector<PathMap>& maps);

}  // namespace vornak::cli
