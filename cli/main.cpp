// vornak-repair: the label repair for terminals and scripts.
#include <cstdio>

#include "cli/file_report.h"
#include "cli/options.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"

int main(int argc, char** argv) {
  using namespace vornak;
  const cli::ParsedOptions parsed = cli::ParseOptions(argc, argv);
  const cli::Options& options = parsed.options;
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vornak-repair: %s\n%s", parsed.error.c_str(), cli::kUsage);
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? cli::kUsage : cli::kVersion, stdout);
    return 0;
  }

  bool all_handled = true;
  for (const std::string& path : options.files) {
    // No progress ticks: standard output carries whole report lines only.
    const RepairOutcome outcome =
        options.check ? CheckLabelsInFile(path) : RepairLabelsInFile(path, nullptr);
    all_handled &= cli::PrintOutcome(path, outcome, options.check, options.verbose, stdout, stderr);
  }
  return all_handled ? 0 : 1;
}
