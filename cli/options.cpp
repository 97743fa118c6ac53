#include "cli/options.h"

#include <getopt.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "cli/wildcards.h"

namespace vornak::cli {

const char kUsage[] =
    "Usage: vornak-repair [OPTION]... FILE...\n"
    "Rewrites the upper-case DVSD codec label near the start of DV AVI files to\n"
    "dvsd, in place. Prints one line for each file it changes.\n"
    "\n"
    "  -n, --check          change nothing; print what a repair would change\n"
    "  -r, --recursive      repair the AVI files (*.avi, any case) in each FOLDER\n"
    "                         given, and in its subfolders; links are not followed\n"
    "  -p, --preserve-time  keep each file's modification time\n"
    "      --sync           flush each changed file to storage before reporting it\n"
    "  -j, --jobs=N         repair, check or undo up to N files at a time, the\n"
    "                         output and the log as with one at a time (default:\n"
    "                         8 for the FILEs on a network or FUSE file system,\n"
    "                         else 1)\n"
    "      --log=LOG        append a record of each change to LOG, one JSON object\n"
    "                         a line, written before the file changes: the file,\n"
    "                         its content's fingerprint, size and dates, and each\n"
    "                         label rewritten\n"
    "      --undo=LOG       put back, newest first, the labels the changes recorded\n"
    "                         in LOG rewrote, in the very files, where they still\n"
    "                         read as the repair left them, and the date before the\n"
    "                         repair if the file still has the repair's; with -p a\n"
    "                         file changed since keeps its date\n"
    "      --path-map=OLD=NEW  with --undo: find a file recorded below OLD below\n"
    "                         NEW, to undo a copied or moved tree (whole folder\n"
    "                         names; the first map that fits decides; each file\n"
    "                         is still known by its content)\n"
    "      --digest         read each file whole for its SHA-256: with --log,\n"
    "                         record it before and after the repair; with --check,\n"
    "                         print, as sha256sum does, what the repair (or with\n"
    "                         --undo, the undo) would leave, and nothing else\n"
    "  -v, --verbose        also report files with nothing to change and folders\n"
    "                         with no AVI file\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any file failed,\n"
    "2 for a usage error; stopped by a signal, it finishes the files in hand\n"
    "and then ends by that signal.\n"
    "\n"
    "Home page: <http://" VORNAK_HOME_PAGE_HOST "/>\n";

// The extern declarations in options.h give these const arrays external linkage; without that
// include they would be private to this file.
const char kVersion[] = "vornak-repair " VORNAK_VERSION "\n" VORNAK_VERSION_NOTICE;

const char kTryHelp[] = "Try 'vornak-repair --help' for more information.\n";

namespace {

// The long options that `word` ("--ver", "--ver=x") abbreviates.
std::vector<std::string_view> LongOptionsStartingWith(std::string_view word,
                                                      const option* options) {
  // `word` must start with "--". For "--ver=x" the '=' is at 5, so 5 - 2 = 3 characters give
  // "ver"; with no '=' the count is huge and substr stops at the end.
  const std::string_view name = word.substr(2, word.find('=') - 2);
  std::vector<std::string_view> matches;
  for (const option* o = options; o->name != nullptr; ++o) {
    // An exact name wins alone, even over prefix matches already gathered, so a full name is never
    // called ambiguous.
    if (std::string_view(o->name) == name) return {name};
    if (std::string_view(o->name).starts_with(name)) matches.emplace_back(o->name);
  }
  return matches;
}

// What getopt_long refused, in the words of GNU getopt: `word` is the
// argument it stopped at, `option` the short option it could name, if any.
void PrintUsageError(std::string_view word, int option, const struct option* options) {
  if (!word.starts_with("--")) {
    std::fprintf(stderr, "vornak-repair: invalid option -- '%c'\n", option);
    return;
  }
  const std::string_view name = word.substr(0, word.find('='));
  const std::vector<std::string_view> matches = LongOptionsStartingWith(word, options);
  if (matches.size() > 1) {
    std::fprintf(stderr, "vornak-repair: option '%.*s' is ambiguous; possibilities:",
                 static_cast<int>(name.size()), name.data());
    for (const std::string_view match : matches)
      std::fprintf(stderr, " '--%.*s'", static_cast<int>(match.size()), match.data());
    std::fputc('\n', stderr);
  } else if (matches.size() == 1 && word.find('=') == std::string_view::npos) {
    // A whole long option before a cluster of short ones still being read
    // ("--check -dash.avi"): the fault is the short option's.
    std::fprintf(stderr, "vornak-repair: invalid option -- '%c'\n", option);
  } else if (matches.size() == 1) {
    std::fprintf(stderr, "vornak-repair: option '--%.*s' doesn't allow an argument\n",
                 static_cast<int>(matches[0].size()), matches[0].data());
  } else {
    std::fprintf(stderr, "vornak-repair: unrecognized option '%.*s'\n",
                 static_cast<int>(name.size()), name.data());
  }
}

enum LongOnly {
  kVersionOption = 256,
  kSyncOption,
  kLogOption,
  kUndoOption,
  kPathMapOption,
  kDigestOption
};

const option kLongOptions[] = {
    {"check", no_argument, nullptr, 'n'},
    {"recursive", no_argument, nullptr, 'r'},
    {"preserve-time", no_argument, nullptr, 'p'},
    {"sync", no_argument, nullptr, kSyncOption},
    {"jobs", required_argument, nullptr, 'j'},
    {"log", required_argument, nullptr, kLogOption},
    {"undo", required_argument, nullptr, kUndoOption},
    {"path-map", required_argument, nullptr, kPathMapOption},
    {"digest", no_argument, nullptr, kDigestOption},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// -j's number as make and xargs -P take it: a whole number, nothing after it.
bool ReadJobs(std::string_view text, int& jobs) {
  jobs = 0;
  bool digits = !text.empty() && text.size() <= 3;
  for (const char c : text) {
    digits &= c >= '0' && c <= '9';
    if (digits) jobs = jobs * 10 + (c - '0');
  }
  return digits && jobs >= 1 && jobs <= kMostJobs;
}

// Takes one option getopt_long read into `options`; false, with its
// message said, when its argument is refused.
bool TakeOption(int option, const char* argument, Options& options) {
  switch (option) {
    case 'n':
      options.check = true;
      return true;
    case 'r':
      options.recursive = true;
      return true;
    case 'p':
      options.preserve_time = true;
      return true;
    case kSyncOption:
      options.sync = true;
      return true;
    case kDigestOption:
      options.digest = true;
      return true;
    case 'j':
      if (!ReadJobs(argument, options.jobs)) {
        std::fprintf(stderr, "vornak-repair: invalid number of jobs: '%s' (1 to %d)\n", argument,
                     kMostJobs);
        return false;
      }
      return true;
    case 'v':
      options.verbose = true;
      return true;
    case 'h':
      options.help = true;
      return true;
    case kVersionOption:
      options.version = true;
      return true;
    case kLogOption:
    case kUndoOption:
      if (*argument == '\0') {
        std::fprintf(stderr, "vornak-repair: option '--%s' needs a file name\n",
                     option == kLogOption ? "log" : "undo");
        return false;
      }
      (option == kLogOption ? options.log : options.undo) = argument;
      return true;
    case kPathMapOption:
      if (const std::optional<PathMap> map = ReadPathMap(argument)) {
        options.path_maps.push_back(*map);
        return true;
      }
      std::fprintf(stderr, "vornak-repair: option '--path-map' needs OLD=NEW, two paths: '%s'\n",
                   argument);
      return false;
    default:
      return false;
  }
}

// What getopt_long refused (`option` is ':' or '?'), said once: the first
// mistake is the one told, as in the GNU tools, so the rest of "-x.avi" is
// no list of further options.
void SayRefusal(int option, char** argv) {
  const std::string_view word = argv[optind - 1];
  if (option == ':') {
    if (optopt == 'j' && !word.starts_with("--")) {
      std::fputs("vornak-repair: option requires an argument -- 'j'\n", stderr);
      return;
    }
    // Of the rest only long options take arguments. MinGW's getopt_long
    // also answers ':' for an argument given to an option that takes none
    // ("--verbose=yes"), which PrintUsageError tells apart.
    if (word.find('=') == std::string_view::npos) {
      std::fprintf(stderr, "vornak-repair: option '%s' requires an argument\n", argv[optind - 1]);
      return;
    }
  }
  PrintUsageError(word, optopt, kLongOptions);
}

// What is wrong with the options and files taken together, or null.
const char* MistakeInCombination(const Options& options) {
  // A real undo says what it put back; the digests it leaves are those a
  // dry run of it prints.
  if (options.digest && !options.check && (!options.undo.empty() || options.log.empty())) {
    return "--digest goes with --log or --check (with --undo: --check)";
  }
  if (!options.undo.empty()) {
    // The log names the files.
    if (!options.log.empty()) return "--undo cannot be logged with --log";
    if (!options.files.empty() || options.recursive) return "--undo takes no FILE and no -r";
    return nullptr;
  }
  if (!options.path_maps.empty()) return "--path-map goes with --undo only";
  return options.files.empty() ? "no files given" : nullptr;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  // The messages are ours, in GNU getopt's words, so they read the same
  // on every C library (MinGW's getopt words them otherwise and names the
  // program by its whole path) however the program was started.
  opterr = 0;
  optind = 1;
  for (int option; (option = getopt_long(argc, argv, ":nrpvhj:", kLongOptions, nullptr)) != -1;) {
    const bool refused = option == ':' || option == '?';
    if (refused) SayRefusal(option, argv);
    if (refused || !TakeOption(option, optarg, options)) {
      parsed.usage_error = true;
      return parsed;
    }
  }
  for (int i = optind; i < argc; ++i) {
    for (Argument& file : ExpandWildcards(argv[i])) options.files.push_back(std::move(file));
  }
  if (options.help || options.version) return parsed;
  if (const char* mistake = MistakeInCombination(options)) {
    std::fprintf(stderr, "vornak-repair: %s\n", mistake);
    parsed.usage_error = true;
  }
  return parsed;
}

}  // namespace vornak::cli
