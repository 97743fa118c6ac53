#include "cli/undo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/change_log.h"
#include "cli/log_file.h"
#include "cli/path_map.h"
#include "cli/repairs_side_by_side.h"
#include "engine/label_restore.h"
#include "engine/platform_file.h"

namespace vornak::cli {

bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped,
                       const std::function<std::size_t(const std::string& path)>& jobs_for) {
  std::string text;
  if (const std::string refused = ReadWholeLog(options.undo, text, stopped); !refused.empty()) {
    // A stop while it waited is no failure of the log's.
    if (!stopped()) report.Failure(options.undo, refused);
    return false;
  }
  // The whole log is read before anything is touched, and a log of which
  // no line is a record changes nothing on a guess; a torn or damaged line
  // is named and spoils only itself.
  ParsedLog log = ParseLog(text);
  if (!log.refusal.empty()) {
    report.Failure(options.undo, log.refusal);
    return false;
  }
  for (const std::string& problem : log.problems) {
    report.Failure(options.undo, problem + "; left out");
  }
  const RepairOptions restore{.sync = options.sync, .preserve_time = options.preserve_time};
  // A log that is a file may name itself; standard input or a pipe cannot.
  FileIdentity log_identity;
  const bool log_is_a_file = options.undo != "-" && IdentityOfPath(options.undo, log_identity);
  bool all_handled = log.problems.empty();
  // A map's new side named relative to here stands for the folder it names.
  std::vector<PathMap> maps = options.path_maps;
  for (PathMap& map : maps) map.new_prefix = AbsolutePath(map.new_prefix);
  for (ChangeRecord& record : log.records) {
    if (!maps.empty()) record.path = MappedPath(record.path, maps);
  }
  // Side by side where a repair would be, with the output and the order of
  // one at a time: a file's records wait for each other by its path, so
  // each goes back through its states in turn, while other files go on.
  const std::unique_ptr<RepairsSideBySide> side_by_side = RepairsSideBySide::Start(
      log.records.empty() ? 1 : jobs_for(log.records.back().path), stopped);
  const FileIdentity* change_log = log_is_a_file ? &log_identity : nullptr;
  // Newest first, so a file changed twice goes back through its states.
  for (auto record = log.records.rbegin(); record != log.records.rend(); ++record) {
    if (stopped()) break;
    const std::string note = record->version < 2
                                 ? " (its record, of version 1, has no fingerprint: the file was "
                                   "known by its device, inode and size only)"
                                 : "";
    const auto told = [&report, &all_handled, path = record->path,
                       note](const RepairOutcome& outcome) {
      all_handled &= report.Outcome(path, outcome, note);
    };
    if (!side_by_side) {
      told(RestoreLabels(*record, restore, options.check, change_log));
      continue;
    }
    const FileIdentity by_path{std::hash<std::string>{}(record->path), 0};
    side_by_side->AddFile(
        [&, record = &*record, by_path](FileTurns& turns) {
          const FileTurns::Known known{by_path, by_path};
          turns.Opened(&known);
          return RestoreLabels(*record, restore, options.check, change_log);
        },
        told);
  }
  if (side_by_side) side_by_side->Finish();
  return all_handled;
}

}  // namespace vornak::cli
