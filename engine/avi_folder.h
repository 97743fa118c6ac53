// The AVI files inside a folder: every regular file below it whose name
// ends in ".avi" in any case (the file dialog's filter), in sorted order.
// Symbolic links and junctions are not followed, so a link to a folder
// cannot lead the walk out of the tree or round in a circle. The walk holds
// a few descriptors whatever the depth, and paths of any length.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform_file.h"

namespace vornak {

struct WalkProblem {
  std::string path;  // the folder's path joined with the entry's
  int error = 0;     // errno; 0 when the folder changed while it was walked
};

struct AviFolder {
  // The folder itself, held open: a listed file is opened through it with
  // OpenRegularFileBelow, never again by its whole path. Null when the
  // folder could not be opened.
  std::unique_ptr<PlatformFolder> root;
  std::vector<std::string> files;  // relative to the folder, sorted
  // Every entry the walk could not look at; the rest is listed.
  std::vector<WalkProblem> problems;
  bool stopped = false;  // `stop` ended the walk early

  // The path a listed file has from where the folder was named.
  std::string PathOf(const std::string& relative) const;

  std::string folder;
};

// `stop`, when given, is asked before each folder is read.
AviFolder ListAviFiles(const std::string& folder, const std::function<bool()>& stop = {});

// True when the name ends in ".avi", in any case.
bool HasAviExtension(const std::string& name);

}  // namespace vornak
