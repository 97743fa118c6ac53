// The AVI files inside a folder: every regular file below it whose name
// ends in ".avi" in any case (the file dialog's filter), in sorted order.
// Symbolic links and junctions are not followed, so a link to a folder
// cannot lead the walk out of the tree or round in a circle. The walk holds
// a few descriptors whatever the depth, paths of any length, and one
// folder's listing per level, never the whole tree.
#pragma once

#include <functional>
#include <string>

#include "engine/platform_file.h"

namespace vornak {

struct WalkProblem {
  std::string path;  // the folder's path joined with the entry's
  int error = 0;     // errno; 0 when the folder changed while it was walked
};

// What a walk hands on, as it goes.
struct AviWalkVisitor {
  // Each AVI file, with the folder that holds it (open, so the file is
  // opened through it with OpenRegularFileIn) and its path relative to
  // the walked folder.
  std::function<void(const PlatformFolder& holder, const std::string& name,
                     const std::string& relative)>
      file;
  // Each entry the walk could not look at, relative to the walked folder.
  std::function<void(const std::string& relative, int error)> problem;
  // Asked before each entry; true ends the walk.
  std::function<bool()> stop;
};

// Walks the folder below `root`, in the order of its sorted relative
// paths. Returns false when `stop` ended it.
bool WalkAviFiles(const PlatformFolder& root, const AviWalkVisitor& visitor);

// True when the name ends in ".avi", in any case.
bool HasAviExtension(const std::string& name);

}  // namespace vornak
