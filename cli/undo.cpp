#include "cli/undo.h"

#include <string>
#include <vector>

#include "cli/change_log.h"
#include "cli/log_file.h"
#include "cli/path_map.h"
#include "engine/label_restore.h"
#include "engine/platform_file.h"

namespace vornak::cli {

bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped) {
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
  // Newest first, so a file changed twice goes back through its states.
  // A map's new side named relative to here stands for the folder it names.
  std::vector<PathMap> maps = options.path_maps;
  for (PathMap& map : maps) map.new_prefix = AbsolutePath(map.new_prefix);
  for (auto record = log.records.rbegin(); record != log.records.rend(); ++record) {
    if (stopped()) break;
    if (!maps.empty()) record->path = MappedPath(record->path, maps);
    const RepairOutcome outcome =
        RestoreLabels(*record, restore, options.check, log_is_a_file ? &log_identity : nullptr);
    all_handled &= report.Outcome(
        record->path, outcome,
        record->version < 2 ? " (its record, of version 1, has no fingerprint: the file was "
                              "known by its device, inode and size only)"
                            : "");
  }
  return all_handled;
}

}  // namespace vornak::cli
