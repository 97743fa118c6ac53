// A folder's walk gathered into one list, for tests that look at what the
// walk met as a whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/avi_folder.h"
#include "engine/platform_file.h"
#include "names/path_rules.h"

namespace vornak::testing {

struct AviFolder {
  // The folder itself, held open, so a listed file is opened through it
  // with OpenRegularFileBelow; null when the folder could not be opened.
  std::unique_ptr<PlatformFolder> root;
  std::vector<std::string> files;  // relative to the folder, sorted
  std::vector<WalkProblem> problems;
};

inline AviFolder ListAviFiles(const std::string& folder) {
  AviFolder listing;
  OpenedFolder root = OpenFolder(folder.c_str());
  if (root.folder == nullptr) {
    listing.problems.push_back({folder, root.error});
    return listing;
  }
  listing.root = std::move(root.folder);
  AviWalkVisitor collect;
  collect.file = [&](const PlatformFolder&, const std::string&, const std::string& relative) {
    listing.files.push_back(relative);
  };
  collect.problem = [&](const std::string& relative, int error) {
    listing.problems.push_back({relative.empty() ? folder : JoinPath(folder, relative), error});
  };
  WalkAviFiles(*listing.root, collect);
  return listing;
}

}  // namespace vornak::testing
