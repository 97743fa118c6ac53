// The command line of vornak-repair.
#pragma once

#include <string>
#include <vector>

namespace vornak::cli {

struct Options {
  bool check = false;    // dry run: open read-only, say what would change
  bool verbose = false;  // also say when a file holds no label within reach
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
};

struct ParsedOptions {
  Options options;
  std::string error;  // a usage error, empty when the line was fine
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

extern const char kUsage[];
extern const char kVersion[];

}  // namespace vornak::cli
