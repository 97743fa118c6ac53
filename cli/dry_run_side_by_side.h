// The dry run on workers, files side by side: what it predicted per file is
// kept under a lock. A file met again waits for its first visit to end (see
// FileTurns), so it sees what that one foretold, as one at a time would.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "cli/threads.h"
#include "engine/dry_run.h"

namespace vornak::cli {

class DryRunSideBySide {
 public:
  explicit DryRunSideBySide(bool explain) : explain_(explain) {}

  // As DryRun::Check, read through `through` where given (the opened file,
  // its head kept).
  RepairOutcome Check(const OpenedFile& opened, LabelFile* through);

 private:
  const bool explain_;
  Mutex mutex_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::int64_t>> rewritten_;
};

}  // namespace vornak::cli
