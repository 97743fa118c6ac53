// vornak-repair: the label repair for terminals and scripts.
#include "cli/main.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/descriptor_limit.h"
#include "cli/file_report.h"
#include "cli/line_output.h"
#include "cli/logged_repair.h"
#include "cli/options.h"
#include "cli/repairs_side_by_side.h"
#include "cli/standard_streams.h"
#include "cli/stop_signals.h"
#include "cli/undo.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "engine/named_files.h"
#include "engine/platform_file.h"

namespace {

using namespace vornak;

// How many files to repair at a time: -j's number, else side by side only
// where each request waits on a network or a program. A local disk would
// only seek more (and a solid-state one gains too little to be worth a
// change), so there one at a time, as ever. The first name tells, at one
// look per run: a run's files seldom span storage of both kinds.
// -j's number too is held to the descriptors the process may open.
std::size_t JobsFor(const cli::Options& options) {
  if (options.check) return 1;  // a dry run reads little; it keeps its one thread
  const bool remote = !options.files.empty() && IsRemoteStorage(options.files[0].path.c_str());
  const std::size_t wanted = options.jobs > 0 ? static_cast<std::size_t>(options.jobs)
                             : remote         ? 8
                                              : 1;
  return cli::WorkersWithinOpenFiles(wanted, cli::MostOpenFiles());
}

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
  // A stop signal waits for the files in hand, never cuts one in half; with
  // no way left to report, or to log, the run stops too.
  std::unique_ptr<cli::RepairsSideBySide> side_by_side;
  const auto stop = [&] {
    return cli::StopSignal() != 0 || out.failed() || log.failed() ||
           (side_by_side && side_by_side->out_of_memory());
  };
  if (const std::size_t jobs = JobsFor(options); jobs > 1) {
    side_by_side = std::make_unique<cli::RepairsSideBySide>(jobs, stop);
    // With one thread or none the system would give, one file at a time.
    if (side_by_side->started() < 2) side_by_side.reset();
  }
  // What is said between files waits for the files before it.
  const auto say = [&](std::function<void()> note) {
    if (side_by_side) {
      side_by_side->AddNote(std::move(note));
    } else {
      note();
    }
  };
  NamedFilesVisitor visitor;
  visitor.file = [&](const NamedFile& file) {
    if (!side_by_side) {
      const OpenedFile opened = file.Open();
      all_handled &= report.Outcome(file.path, options.check ? dry_run.Check(opened)
                                               : logging     ? log.Repair(opened, file.path, repair)
                                                             : RepairOpenedFile(opened, repair));
      return;
    }
    const auto held = std::make_shared<HeldFile>(Hold(file));
    side_by_side->AddFile(
        [&, held](cli::FileTurns& turns) {
          const OpenedFile opened = held->Open();
          FileIdentity identity;
          if (opened.file != nullptr) identity = opened.file->identity();
          turns.Opened(opened.file != nullptr ? &identity : nullptr);
          return logging ? log.Repair(opened, held->path, repair, &turns)
                         : RepairOpenedFile(opened, repair);
        },
        // Only the name waits for the line: a finished file holds no
        // descriptor however long an earlier one keeps its line waiting.
        [&, path = held->path](const RepairOutcome& outcome) {
          all_handled &= report.Outcome(path, outcome);
        });
  };
  visitor.problem = [&](const WalkProblem& problem) {
    say([&report, problem] { report.Problem(problem); });
    all_handled = false;
  };
  visitor.stop = stop;
  ListingFolder listing;
  for (const cli::Argument& argument : options.files) {
    if (visitor.stop()) break;
    // As cmd.exe's own commands take a pattern: the files it matches, and
    // the folders too only where folders are walked.
    if (argument.listed_folder && !options.recursive) {
      say([&report, &argument] { report.PassedOver(argument.path); });
      continue;
    }
    if (VisitNamedFiles(argument.path, options.recursive, visitor,
                        argument.listed ? &listing : nullptr) ==
        NamedFilesEnd::kFolderWithoutFiles) {
      say([&report, &argument] { report.NoAviFileIn(argument.path); });
    }
  }
  if (side_by_side) side_by_side->Finish();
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
