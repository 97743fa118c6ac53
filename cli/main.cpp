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
#include "engine/avi_folder.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"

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
  const auto handle = [&](const OpenedFile& opened, const std::string& path) {
    all_handled &= report.Outcome(path, options.check ? dry_run.Check(opened)
                                        : logging     ? log.Repair(opened, path, repair)
                                                      : RepairOpenedFile(opened, repair));
  };
  // A stop signal waits for the file in hand, never cuts it in half; with
  // no way left to report, or to log, the run stops too.
  const auto stopped = [&] { return cli::StopSignal() != 0 || out.failed() || log.failed(); };
  for (const std::string& argument : options.files) {
    if (stopped()) break;
    if (!options.recursive || !IsFolder(argument.c_str())) {
      handle(OpenRegularFile(argument.c_str()), argument);
      continue;
    }
    const OpenedFolder root = OpenFolder(argument.c_str());
    if (root.folder == nullptr) {
      report.Problem({argument, root.error});
      all_handled = false;
      continue;
    }
    // Each file is repaired as the walk meets it, opened through the folder
    // that holds it, so a link put into the tree meanwhile cannot lead the
    // repair out of it.
    AviWalkVisitor visitor;
    bool met_a_file = false;
    visitor.file = [&](const PlatformFolder& holder, const std::string& name,
                       const std::string& relative) {
      met_a_file = true;
      handle(OpenRegularFileIn(holder, name), JoinPath(argument, relative));
    };
    visitor.problem = [&](const std::string& relative, int error) {
      report.Problem({relative.empty() ? argument : JoinPath(argument, relative), error});
      all_handled = false;
    };
    visitor.stop = stopped;
    if (WalkAviFiles(*root.folder, visitor) && !met_a_file) report.NoAviFileIn(argument);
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
