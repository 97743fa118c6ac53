// vornak-repair: the label repair for terminals and scripts.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/file_report.h"
#include "cli/options.h"
#include "cli/standard_output.h"
#include "cli/stop_signals.h"
#include "engine/avi_folder.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"

namespace {

using namespace vornak;

// The files one argument stands for: itself, or with -r the AVI files in
// the folder it names. Returns false when a folder could not be read whole.
bool ExpandArgument(const std::string& argument, bool recursive, std::vector<std::string>& files) {
  std::error_code ignored;
  if (!recursive || !std::filesystem::is_directory(argument, ignored)) {
    files = {argument};
    return true;
  }
  AviFolder folder = ListAviFiles(argument);
  for (const auto& [path, error] : folder.unreadable)
    cli::PrintFailure(stderr, path, error.message());
  files = std::move(folder.files);
  return folder.unreadable.empty();
}

}  // namespace

int main(int argc, char** argv) {
  cli::PrepareStandardOutput();
  const cli::ParsedOptions parsed = cli::ParseOptions(argc, argv);
  const cli::Options& options = parsed.options;
  if (parsed.usage_error) {
    std::fputs(cli::kTryHelp, stderr);
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? cli::kUsage : cli::kVersion, stdout);
    return cli::FinishStandardOutput() ? 0 : 1;
  }

  cli::CatchStopSignals();
  // No progress ticks: standard output carries whole report lines only.
  const RepairOptions repair{
      .progress = nullptr, .sync = options.sync, .preserve_time = options.preserve_time};
  DryRun dry_run;
  bool all_handled = true;
  // A stop signal waits for the file in hand, never cuts it in half; with
  // no way left to report, the run stops too.
  const auto stopped = [] { return cli::StopSignal() != 0 || cli::StandardOutputFailed(); };
  std::vector<std::string> files;
  for (const std::string& argument : options.files) {
    if (stopped()) break;
    all_handled &= ExpandArgument(argument, options.recursive, files);
    for (const std::string& path : files) {
      if (stopped()) break;
      const RepairOutcome outcome =
          options.check ? dry_run.Check(path) : RepairLabelsInFile(path, repair);
      all_handled &=
          cli::PrintOutcome(path, outcome, options.check, options.verbose, stdout, stderr);
    }
  }
  const bool output_ok = cli::FinishStandardOutput();
  if (cli::StopSignal() != 0) return 128 + cli::StopSignal();
  return all_handled && output_ok ? 0 : 1;
}
