#include "cli/options.h"

#include <string_view>

namespace vornak::cli {

const char kUsage[] =
    "Usage: vornak-repair [OPTIONS] FILE...\n"
    "Rewrites the upper-case DVSD codec label near the start of DV AVI files to\n"
    "dvsd, in place. Prints one line for each file it changes.\n"
    "\n"
    "  -n, --check     change nothing; print what a repair would change\n"
    "  -v, --verbose   also report files in which there is nothing to change\n"
    "  -h, --help      show this help and exit\n"
    "      --version   show the version and exit\n"
    "      --          treat every argument after it as a file\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any file failed,\n"
    "2 for a usage error.\n";

const char kVersion[] = "vornak-repair 1.0.0.1\n";

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (only_files || arg.size() < 2 || arg[0] != '-') {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "-n" || arg == "--check") {
      options.check = true;
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    }
  }
  if (options.files.empty() && !options.help && !options.version) {
    parsed.error = "no files given";
  }
  return parsed;
}

}  // namespace vornak::cli
