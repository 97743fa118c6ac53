// A repair run with --log: the log opened and checked against the run's
// files before any of them is touched, and each file's record on the disk
// (written and synced) ahead of its first changed byte.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "cli/log_file.h"
#include "cli/options.h"
#include "cli/threads.h"
#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak::cli {

class FileTurns;

class LoggedRepair {
 public:
  // Empty, or why the run may not log to options.log (and so may not run).
  std::string Open(const Options& options);

  // The repair of one file, its record written first; with `turns`, on a
  // worker beside others, in its turn; read and written through `through`
  // where given (the opened file, its head kept).
  RepairOutcome Repair(const OpenedFile& opened, const std::string& path,
                       const RepairOptions& repair, FileTurns* turns = nullptr,
                       LabelFile* through = nullptr);

  // The log could not take a record: the run stops.
  bool failed() const { return failed_; }

 private:
  // Waits until the log is synced past the record numbered `record`; the
  // first to wait syncs for every record appended by then, so files side
  // by side share their syncs (group commit). 0, or the sync's errno.
  int SyncedPast(std::size_t record);

  LogFile log_;
  // Asked once, at Open: a record's relative path starts from it, with no
  // call per file.
  std::string working_folder_;
  std::atomic<bool> failed_ = false;       // set by a worker, read by the walk
  std::atomic<std::size_t> appended_ = 0;  // records written, in turn
  Mutex sync_mutex_;                       // held across one sync
  std::size_t synced_ = 0;                 // records on the disk (under sync_mutex_)
  int sync_error_ = 0;                     // of the sync that covered them
};

}  // namespace vornak::cli
