// The command line of vornak-repair.
#pragma once

#include <string>
#include <vector>

#include "cli/path_map.h"
#include "cli/wildcards.h"

namespace vornak::cli {

struct Options {
  bool check = false;              // dry run: change nothing, say what would change
  bool verbose = false;            // also say when a file holds no label within reach
  bool recursive = false;          // a folder stands for the AVI files below it
  bool preserve_time = false;      // keep each file's modification time
  bool sync = false;               // flush each changed file to storage before reporting it
  std::string log;                 // --log: append a record of each change to this file
  std::string undo;                // --undo: put back what the changes recorded here replaced
  std::vector<PathMap> path_maps;  // --path-map: where the undo finds the recorded files now
  bool digest = false;             // --digest: each file's whole SHA-256, logged or printed
  int jobs = 0;                    // -j: files repaired at a time; 0 for the program's choice
  bool help = false;
  bool version = false;
  std::vector<Argument> files;
};

struct ParsedOptions {
  Options options;
  bool usage_error = false;  // the parser has already said what was wrong
};

ParsedOptions ParseOptions(int argc, char** argv);

// The most files -j lets a run repair at a time.
inline constexpr int kMostJobs = 64;

extern const char kUsage[];
extern const char kVersion[];
extern const char kTryHelp[];

}  // namespace vornak::cli
