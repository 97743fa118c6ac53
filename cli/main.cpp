// vornak-repair: the label repair for terminals and scripts.
#include "cli/main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/descriptor_limit.h"
#include "cli/digest_progress.h"
#include "cli/file_report.h"
#include "cli/line_output.h"
#include "cli/logged_repair.h"
#include "cli/options.h"
#include "cli/repairs_side_by_side.h"
#include "cli/standard_streams.h"
#include "cli/stop_signals.h"
#include "cli/threads.h"
#include "cli/undo.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "engine/head_kept_file.h"
#include "engine/named_files.h"
#include "engine/platform_file.h"
#include "names/path_rules.h"

namespace {

using namespace vornak;

// How many files at a time on storage that is `remote` or not: -j's
// number, else side by side only where each request waits on a network or
// a program. A local disk would only seek more (and a solid-state one gains
// too little to be worth a change), so there one at a time, as ever. -j's
// number too is held to the descriptors the process may open.
std::size_t JobsFor(const cli::Options& options, bool remote) {
  const std::size_t wanted = options.jobs > 0 ? static_cast<std::size_t>(options.jobs)
                             : remote         ? 8
                                              : 1;
  // A logged run holds a second file for each job, waiting on its record's
  // sync (see RepairsSideBySide::StartLogged).
  const std::size_t each = !options.log.empty() && !options.check ? 2 : 1;
  return std::max<std::size_t>(
      1, cli::WorkersWithinOpenFiles(wanted * each, cli::MostOpenFiles()) / each);
}

// What the dry run foretold, guarded for the workers and the main thread.
class MutexGuard final : public DryRun::Guard {
 public:
  void Lock() override { mutex_.Lock(); }
  void Unlock() override { mutex_.Unlock(); }

 private:
  cli::Mutex mutex_;
};

// One run over the files the arguments name: how each file is repaired,
// checked or logged, one at a time or side by side, and what is said.
class Run {
 public:
  Run(const cli::Options& options, cli::LineOutput& out, cli::FileReport& report)
      : options_(options),
        out_(out),
        report_(report),
        // No progress ticks: standard output carries whole report lines only.
        repair_{.sync = options.sync,
                .preserve_time = options.preserve_time,
                .explain_nothing_found = options.verbose,
                .whole_digest = options.digest},
        logging_(!options.log.empty() && !options.check),
        dry_run_(repair_, &dry_run_guard_) {}

  // The log opened and checked against the run's files before any is
  // touched; false when the run may not log, and so may not run.
  bool OpenLog() {
    if (options_.log.empty()) return true;
    const std::string refused = log_.Open(options_);
    if (!refused.empty()) report_.Failure(options_.log, refused);
    return refused.empty();
  }

  // -j's number decides for the whole run.
  void ChooseJobs() {
    if (options_.jobs > 0) UseJobs(JobsFor(options_, false));
  }

  // Without -j, each argument's storage decides for its files: a run over
  // a local disk and a NAS goes one at a time on the first and side by side
  // on the second. Files named in one folder share its answer, one look for
  // them all; with -r each name is asked, since a mount point's parent is
  // another disk.
  // With -r, the same answer also tells whether the walk's files are
  // checked before their first write (see HeldFile::StillWhereWalked).
  // A logged run one file at a time asks too: see UseJobs.
  void ChooseJobsFor(const cli::Argument& argument) {
    if (options_.jobs > 0 && !options_.recursive && !logging_) return;
    const std::string asked = options_.recursive ? argument.path : ParentPath(argument.path);
    if (asked_any_ && asked == asked_about_) return;
    const bool first = !asked_any_, was_remote = remote_;
    asked_any_ = true;
    asked_about_ = asked;
    remote_ = IsRemoteStorage(argument.path.c_str());
    // Only a change of storage changes the workers (and asks the limits).
    if ((options_.jobs == 0 || logging_) && (first || remote_ != was_remote)) {
      UseJobs(JobsFor(options_, remote_));
    }
  }

  // The repair's options for a file that `still_where_walked` tells about:
  // on storage that resolves names itself, a walked file's folder is looked
  // up afresh before its first write.
  RepairOptions OptionsFor(std::function<bool()> still_where_walked) const {
    RepairOptions options = repair_;
    if (options_.recursive && remote_) options.still_where_walked = std::move(still_where_walked);
    return options;
  }

  // Workers for `jobs` files at a time, or none for one; the files in hand
  // are finished and told, in turn, before one at a time takes over. With
  // one thread or none the system would give, one file at a time.
  // A logged run side by side holds a second file for each job, read while
  // the first one's record is synced; one file at a time it does so too on
  // a network's or a program's storage, where the log's sync waits as long
  // as a few reads. On a local disk the sync is short, and a second thread
  // would only add calls. A digest's read has its progress line, one file
  // at a time.
  void UseJobs(std::size_t jobs) {
    const bool logged =
        logging_ && (jobs >= 2 || (remote_ && !options_.digest &&
                                   cli::WorkersWithinOpenFiles(2, cli::MostOpenFiles()) >= 2));
    const bool side_by_side = jobs >= 2 || logged;
    if (side_by_side_ && (!side_by_side || side_by_side_->logged() != logged)) {
      side_by_side_->Finish();
      side_by_side_.reset();
    }
    if (side_by_side_ || !side_by_side) return;
    const auto stop = [this] { return Stopped(); };
    side_by_side_ = logged ? cli::RepairsSideBySide::StartLogged(jobs, stop)
                           : cli::RepairsSideBySide::Start(jobs, stop);
  }

  // Every named argument's files, in turn; false when any failed.
  bool VisitAll() {
    NamedFilesVisitor visitor;
    visitor.file = [this](const NamedFile& file) { Repair(file); };
    visitor.problem = [this](const WalkProblem& problem) {
      Say([this, problem] { report_.Problem(problem); });
      all_handled_ = false;
    };
    visitor.stop = [this] { return Stopped(); };
    ListingFolder listing;
    for (const cli::Argument& argument : options_.files) {
      if (Stopped()) break;
      // As cmd.exe's own commands take a pattern: the files it matches, and
      // the folders too only where folders are walked.
      if (argument.listed_folder && !options_.recursive) {
        Say([this, &argument] { report_.PassedOver(argument.path); });
        continue;
      }
      ChooseJobsFor(argument);
      if (VisitNamedFiles(argument.path, options_.recursive, visitor,
                          argument.listed ? &listing : nullptr) ==
          NamedFilesEnd::kFolderWithoutFiles) {
        Say([this, &argument] { report_.NoAviFileIn(argument.path); });
      }
    }
    if (side_by_side_) side_by_side_->Finish();
    return all_handled_;
  }

 private:
  // A stop signal waits for the files in hand, never cuts one in half;
  // with no way left to report, or to log, or memory, the run stops too.
  bool Stopped() const {
    return cli::StopSignal() != 0 || out_.failed() || log_.failed() ||
           (side_by_side_ && side_by_side_->out_of_memory());
  }

  // What is said between files waits for the files before it.
  void Say(std::function<void()> note) {
    if (side_by_side_) {
      side_by_side_->AddNote(std::move(note));
    } else {
      note();
    }
  }

  RepairOutcome RepairOpened(const OpenedFile& opened, const std::string& path,
                             const RepairOptions& repair, cli::FileTurns* turns = nullptr,
                             LabelFile* through = nullptr) {
    if (options_.check) return dry_run_.Check(opened, through, repair.digest_progress);
    if (logging_) return log_.Repair(opened, path, repair, turns, through);
    return through != nullptr ? RepairOpenFile(*through, repair) : RepairOpenedFile(opened, repair);
  }

  // A file on a worker: known by its identity, and by its content where
  // another mount or a mirror gives it another. A head read before a file
  // that may be this one finished is read again; if that file was on
  // another device, the file is opened again, so no cache of that mount's
  // keeps anything of before.
  RepairOutcome RepairHeld(const HeldFile& held, cli::FileTurns& turns) {
    const RepairOptions repair = OptionsFor([&held] { return held.StillWhereWalked(); });
    OpenedFile opened = held.Open();
    if (opened.file == nullptr) {
      turns.Opened(nullptr);
      return RepairOpened(opened, held.path, repair, &turns);
    }
    const std::int64_t size = opened.file->SizeWhenOpened();
    const FileIdentity identity = opened.file->identity();
    const cli::FileTurns::Finished before = turns.FinishedLike(size, identity.first);
    auto kept = std::make_unique<HeadKeptFile>(*opened.file);
    const cli::FileTurns::Known known{identity, kept->Key()};
    const cli::FileTurns::Waited waited = turns.Opened(&known);
    const cli::FileTurns::Finished after = turns.FinishedLike(size, identity.first);
    if (waited.elsewhere || after.elsewhere != before.elsewhere) {
      kept.reset();
      opened.file->Close();
      opened = held.Open();
      return RepairOpened(opened, held.path, repair, &turns);
    }
    if (waited.any || after.all != before.all) kept->Forget();
    return RepairOpened(opened, held.path, repair, &turns, kept.get());
  }

  void Repair(const NamedFile& file) {
    if (!side_by_side_) {
      RepairOptions repair = OptionsFor([&file] { return file.StillWhereWalked(); });
      // One file at a time, a long read for its digest has a line of its own.
      if (options_.digest) repair.digest_progress = cli::DigestProgressLine(file.path);
      all_handled_ &= report_.Outcome(file.path, RepairOpened(file.Open(), file.path, repair));
      return;
    }
    const auto held = std::make_shared<HeldFile>(Hold(file));
    side_by_side_->AddFile([this, held](cli::FileTurns& turns) { return RepairHeld(*held, turns); },
                           // Only the name waits for the line: a finished file holds no
                           // descriptor however long an earlier one keeps its line waiting.
                           [this, path = held->path](const RepairOutcome& outcome) {
                             all_handled_ &= report_.Outcome(path, outcome);
                           });
  }

  const cli::Options& options_;
  cli::LineOutput& out_;
  cli::FileReport& report_;
  const RepairOptions repair_;
  const bool logging_;
  cli::LoggedRepair log_;
  // Shared by the workers and the main thread, which may take turns.
  MutexGuard dry_run_guard_;
  DryRun dry_run_;
  std::unique_ptr<cli::RepairsSideBySide> side_by_side_;
  bool asked_any_ = false;   // whether a storage was asked which way to go
  std::string asked_about_;  // the path of the last asked, or the folder of its named file
  bool remote_ = false;      // its answer: a network's or a program's storage
  bool all_handled_ = true;
};

// Repairs (or checks) every file the arguments name; false when any failed.
bool RepairAll(const cli::Options& options, cli::LineOutput& out, cli::FileReport& report) {
  Run run(options, out, report);
  if (!run.OpenLog()) return false;
  run.ChooseJobs();
  return run.VisitAll();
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
  // A dry run with --digest prints a checksum manifest, and only that.
  const bool manifest = options.check && options.digest;
  cli::FileReport report(out, stderr, options.check, options.verbose, cli::FileReport::Job::kRepair,
                         manifest);
  bool all_handled = false;
  try {
    if (options.undo.empty()) {
      all_handled = RepairAll(options, out, report);
    } else {
      cli::FileReport undo_report(out, stderr, options.check, options.verbose,
                                  cli::FileReport::Job::kUndo, manifest);
      all_handled = cli::UndoLoggedChanges(
          options, undo_report, [&] { return cli::StopSignal() != 0 || out.failed(); },
          [&](const std::string& path) {
            return JobsFor(options, IsRemoteStorage(ParentPath(path).c_str()));
          });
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
