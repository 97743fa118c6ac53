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
  // Puts the record numbered `record` on the disk with every record queued
  // by then, in one write and one sync: the first to come writes and syncs
  // for all queued, so files side by side share their syncs (group
  // commit), and a log whose appends wait on its sync (as FUSE's do) holds
  // no file up longer than one sync. 0; else the errno of the write or sync
  // that failed on it, or on the record of an earlier file (`earlier`).
  int Committed(std::size_t record, bool& earlier);

  LogFile log_;
  // Asked once, at Open: a record's relative path starts from it, with no
  // call per file.
  std::string working_folder_;
  std::atomic<bool> failed_ = false;  // set by a worker, read by the walk
  Mutex queue_mutex_;                 // held while a record is queued or taken
  std::string queued_lines_;          // records not yet written (under queue_mutex_)
  std::size_t queued_ = 0;            // records queued, in turn (under queue_mutex_)
  Mutex commit_mutex_;                // held across one write and its sync
  std::size_t committed_ = 0;         // records written and synced, or failed
  std::size_t failed_from_ = 0;       // the first record that failed, 0 while none did
  int failed_error_ = 0;              // and why
};

}  // namespace vornak::cli
