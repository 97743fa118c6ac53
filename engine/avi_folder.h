// The AVI files inside a folder: every regular file below it whose name
// ends in ".avi" in any case (the file dialog's filter), in sorted order.
// Symbolic links are not followed, so a link to a folder cannot lead the
// walk out of the tree or round in a circle.
#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vornak {

struct AviFolder {
  std::vector<std::string> files;
  // Folders that could not be read, with the reason; the rest is listed.
  std::vector<std::pair<std::string, std::error_code>> unreadable;
};

AviFolder ListAviFiles(const std::string& folder);

// True when the name ends in ".avi", in any case.
bool HasAviExtension(const std::string& name);

}  // namespace vornak
