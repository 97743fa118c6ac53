#include "cli/undo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/change_log.h"
#include "cli/digest_progress.h"
#include "cli/log_file.h"
#include "cli/log_records.h"
#include "cli/path_map.h"
#include "cli/repairs_side_by_side.h"
#include "engine/label_restore.h"
#include "engine/platform_file.h"

namespace vornak::cli {

namespace {

// The log read through before anything is touched: a log of which no line
// is a record changes nothing on a guess; a torn or damaged line is named
// and spoils only itself (then `all_handled` turns false). False when
// nothing may be undone.
bool ReadThrough(const Options& options, FileReport& report, const std::function<bool()>& stopped,
                 LogReader& reader, LogRecords& log, bool repeats, bool& all_handled) {
  std::string refused = reader.Open(options.undo, stopped);
  if (refused.empty()) {
    refused = log.Read(
        stopped,
        [&](const std::string& problem) {
          report.Failure(options.undo, problem + "; left out");
          all_handled = false;
        },
        repeats);
  }
  // A stop while it waited or read is no failure of the log's.
  if (!refused.empty() && !stopped()) report.Failure(options.undo, refused);
  return refused.empty();
}

}  // namespace

bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped,
                       const std::function<std::size_t(const std::string& path)>& jobs_for) {
  // The digests a dry run prints are those the whole undo leaves: a file
  // that older records name too gets its line from the oldest.
  const bool manifest = options.check && options.digest;
  LogReader reader;
  LogRecords log(reader);
  bool all_handled = true;
  if (!ReadThrough(options, report, stopped, reader, log, manifest, all_handled)) return false;
  const RepairOptions restore{.sync = options.sync, .preserve_time = options.preserve_time};
  // A log that is a file may name itself; standard input or a pipe cannot.
  FileIdentity log_identity;
  const bool log_is_a_file = options.undo != "-" && IdentityOfPath(options.undo, log_identity);
  const FileIdentity* change_log = log_is_a_file ? &log_identity : nullptr;
  // A map's new side named relative to here stands for the folder it names.
  std::vector<PathMap> maps = options.path_maps;
  for (PathMap& map : maps) map.new_prefix = AbsolutePath(map.new_prefix);
  // Newest first, so a file changed twice goes back through its states;
  // each record is read back from the log only when its turn comes.
  std::unique_ptr<RepairsSideBySide> side_by_side;
  for (std::size_t newest = 0; newest < log.size(); ++newest) {
    if (stopped()) break;
    ChangeRecord record;
    if (const std::string failed = log.At(newest, record); !failed.empty()) {
      // After the lines of the files before it.
      const auto say = [&report, &options, failed] {
        report.Failure(options.undo, failed + "; stopped here");
      };
      side_by_side ? side_by_side->AddNote(say) : say();
      all_handled = false;
      break;
    }
    if (!maps.empty()) record.path = MappedPath(record.path, maps);
    RepairOptions restore_this = restore;
    restore_this.whole_digest = manifest && !log.NamedBefore(newest);
    // Side by side where a repair would be, with the output and the order
    // of one at a time: a file's records wait for each other by its path,
    // so each goes back through its states in turn, while other files go
    // on. The newest record's storage decides for the run.
    if (newest == 0) side_by_side = RepairsSideBySide::Start(jobs_for(record.path), stopped);
    const std::string note = record.version < 2
                                 ? " (its record, of version 1, has no fingerprint: the file was "
                                   "known by its device, inode and size only)"
                                 : "";
    const auto told = [&report, &all_handled, path = record.path,
                       note](const RepairOutcome& outcome) {
      all_handled &= report.Outcome(path, outcome, note);
    };
    if (!side_by_side) {
      if (restore_this.whole_digest) restore_this.digest_progress = DigestProgressLine(record.path);
      told(RestoreLabels(record, restore_this, options.check, change_log));
      continue;
    }
    const FileIdentity by_path{std::hash<std::string>{}(record.path), 0};
    side_by_side->AddFile(
        [&, record = std::move(record), restore_this, by_path](FileTurns& turns) {
          const FileTurns::Known known{by_path, by_path};
          turns.Opened(&known);
          return RestoreLabels(record, restore_this, options.check, change_log);
        },
        told);
  }
  if (side_by_side) side_by_side->Finish();
  return all_handled;
}

}  // namespace vornak::cli
