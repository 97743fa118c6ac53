// A repair run with --log: the log opened and checked against the run's
// files before any of them is touched, and each file's record written
// ahead of its first changed byte.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cli/log_file.h"
#include "cli/options.h"
#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak::cli {

class FileTurns;

class LoggedRepair {
 public:
  // Empty, or why the run may not log to options.log (and so may not run).
  std::string Open(const Options& options);

  // The repair of one file, its record written first; with `turns`, on a
  // worker beside others, in its turn.
  RepairOutcome Repair(const OpenedFile& opened, const std::string& path,
                       const RepairOptions& repair, FileTurns* turns = nullptr);

  // The log could not take a record: the run stops.
  bool failed() const { return failed_; }

 private:
  LogFile log_;
  bool sync_ = false;
  std::atomic<bool> failed_ = false;  // set by a worker, read by the walk
};

}  // namespace vornak::cli
