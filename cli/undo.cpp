#include "cli/undo.h"

#include <cstring>
#include <string>

#include "cli/change_log.h"
#include "cli/log_file.h"
#include "engine/label_restore.h"

namespace vornak::cli {

bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped) {
  std::string text;
  if (const int error = ReadWholeFile(options.undo, text); error != 0) {
    report.Failure(options.undo, std::strerror(error));
    return false;
  }
  // The whole log is read before anything is touched: a damaged one
  // changes nothing on a guess.
  const ParsedLog log = ParseLog(text);
  if (!log.error.empty()) {
    report.Failure(options.undo, log.error);
    return false;
  }
  const RepairOptions restore{.sync = options.sync, .preserve_time = options.preserve_time};
  bool all_handled = true;
  // Newest first, so a file changed twice goes back through its states.
  for (auto record = log.records.rbegin(); record != log.records.rend(); ++record) {
    if (stopped()) break;
    const RestoreRequest request{record->identity, record->size, record->changes};
    all_handled &=
        report.Outcome(record->path, RestoreLabels(record->path, request, restore, options.check));
  }
  return all_handled;
}

}  // namespace vornak::cli
