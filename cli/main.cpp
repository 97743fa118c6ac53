// vornak-repair: the label repair for terminals and scripts.
#include "cli/main.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/file_report.h"
#include "cli/line_output.h"
#include "cli/logged_repair.h"
#include "cli/options.h"
#include "cli/standard_streams.h"
#include "cli/stop_signals.h"
#include "cli/undo.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "engine/named_files.h"

namespace {

using namespace vornak;

// Repairs (or checks) every file the arguments name; false when any failed.
bool RepairAll(const cli::Options& options, cli::LineOutput& out, cli::FileReport& report) {
  // No progress ticks: standard output carries whole report lines only.
  const RepairOptions repair{.sync = options.sync, .preserve_time = options.preserve_time};
  const bool logging = !options.log.empty() && !options.check;
  cli::LoggedRepair log;
  if (logging) {
    if (const std::string refused = log.Open(options); !refused.empty()) {
      report.Failure(options.log, refused);
      return false;
    }
  }
  DryRun dry_run;
  bool all_handled = true;
  NamedFilesVisitor visitor;
  visitor.file = [&](const NamedFile& file) {
    const OpenedFile opened = file.Open();
    all_handled &= report.Outcome(file.path, options.check ? dry_run.Check(opened)
                                             : logging     ? log.Repair(opened, file.path, repair)
                                                           : RepairOpenedFile(opened, repair));
  };
  visitor.problem = [&](const WalkProblem& problem) {
    report.Problem(problem);
    all_handled = false;
  };
  // A stop signal waits for the file in hand, never cuts it in half; with
  // no way left to report, or to log, the run stops too.
  visitor.stop = [&] { return cli::StopSignal() != 0 || out.failed() || log.failed(); };
  ListingFolder listing;
  for (const cli::Argument& argument : options.files) {
    if (visitor.stop()) break;
    // As cmd.exe's own commands take a pattern: the files it matches, and
    // the folders too only where folders are walked.
    if (argument.listed_folder && !options.recursive) {
      report.PassedOver(argument.path);
      continue;
    }
    if (VisitNamedFiles(argument.path, options.recursive, visitor,
                        argument.listed ? &listing : nullptr) ==
        NamedFilesEnd::kFolderWithoutFiles) {
      report.NoAviFileIn(argument.path);
    }
  }
  return all_handled;
}

}  // namespace

int vornak::cli::Main(int argc, char** argv) {
  const bool terminal = cli::PrepareStandardStreams();
  const cli::ParsedOptions parsed = cli::ParseOptions(argc, argv);
  const cli::Options& options = parsed.options;
  if (parsed.usage_error) {
    std::fputs(cli::kTryHelp, stderr);
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? cli::kUsage : cli::kVersion, stdout);
    return cli::CloseStandardStreams(0) ? 0 : 1;
  }

  cli::CatchStopSignals();
  cli::LineOutput out(stdout, terminal);
  cli::FileReport report(out, stderr, options.check, options.verbose);
  bool all_handled = false;
  try {
    if (options.undo.empty()) {
      all_handled = RepairAll(options, out, report);
    } else {
      cli::FileReport undo_report(out, stderr, options.check, options.verbose,
                                  cli::FileReport::Job::kUndo);
      all_handled = cli::UndoLoggedChanges(options, undo_report,
                                           [&] { return cli::StopSignal() != 0 || out.failed(); });
    }
  } catch (const std::bad_alloc&) {
    // As the GNU tools say it; the lines owed go first.
    out.Flush();
    std::fputs("vornak-repair: memory exhausted\n", stderr);
  }
  out.Flush();
  const bool output_ok = cli::CloseStandardStreams(out.error());
  if (cli::StopSignal() != 0) return cli::DieOfStopSignal();
  return all_handled && output_ok ? 0 : 1;
}
