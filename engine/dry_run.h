// A dry run of the repair: the file is opened as the repair would open it,
// the very same scan runs over it, and nothing is written. A file met again
// in the same run (same name, a hard link, a symbolic link) is seen with
// the labels the run would already have rewritten, as the repair sees it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak {

// The prediction for one open file, read through `file` (the opened file
// or one that keeps its head), seen with the places in `earlier` already
// rewritten; the places a repair would rewrite now are added to
// `rewritten`. kRepaired means "would be repaired", with the count a repair
// would report. With `explain`, a file with no label says why. The file is
// closed before it returns.
RepairOutcome PredictRepair(LabelFile& file, const std::vector<std::int64_t>& earlier, bool explain,
                            std::vector<std::int64_t>& rewritten);

// The dry run of one thread, which remembers what it predicted per file.
class DryRun {
 public:
  // With `explain`, a file with no label says why (see nothing_found.h).
  explicit DryRun(bool explain = false) : explain_(explain) {}

  // Failures are those a repair would meet on opening the file (or not) as
  // the caller did.
  RepairOutcome Check(const OpenedFile& opened);

 private:
  bool explain_;
  // Keyed by the file's identity (device and inode, or volume and index).
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::int64_t>> rewritten_;
};

}  // namespace vornak
