// vornak-repair: the label repair for terminals and scripts.
#include <cstdio>
#include <string>

#include "cli/file_report.h"
#include "cli/options.h"
#include "cli/standard_output.h"
#include "cli/stop_signals.h"
#include "engine/avi_folder.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"

int main(int argc, char** argv) {
  using namespace vornak;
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
  const auto handle = [&](const OpenedFile& opened, const std::string& path) {
    const RepairOutcome outcome =
        options.check ? dry_run.Check(opened) : RepairOpenedFile(opened, repair);
    all_handled &= cli::PrintOutcome(path, outcome, options.check, options.verbose, stdout, stderr);
  };
  // A stop signal waits for the file in hand, never cuts it in half; with
  // no way left to report, the run stops too.
  const auto stopped = [] { return cli::StopSignal() != 0 || cli::StandardOutputFailed(); };
  for (const std::string& argument : options.files) {
    if (stopped()) break;
    if (!options.recursive || !IsFolder(argument.c_str())) {
      handle(OpenRegularFileForUpdate(argument.c_str()), argument);
      continue;
    }
    // Each file is opened through the folder, so a link put into the tree
    // after the walk cannot lead the repair out of it.
    const AviFolder folder = ListAviFiles(argument, stopped);
    for (const WalkProblem& problem : folder.problems) cli::PrintWalkProblem(stderr, problem);
    all_handled &= folder.problems.empty();
    for (const std::string& file : folder.files) {
      if (stopped()) break;
      handle(OpenRegularFileBelow(*folder.root, file), folder.PathOf(file));
    }
  }
  const bool output_ok = cli::FinishStandardOutput();
  if (cli::StopSignal() != 0) return cli::DieOfStopSignal();
  return all_handled && output_ok ? 0 : 1;
}
