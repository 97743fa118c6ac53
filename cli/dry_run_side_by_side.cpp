/*
 * Predicts the repair of one opened file, remembering by file identity which offsets earlier
 * checks would have rewritten, so that a file met again is judged with them.
 */
#include "cli/dry_run_side_by_side.h"

#include "engine/repair_steps.h"

namespace vornak::cli {

RepairOutcome DryRunSideBySide::Check(const OpenedFile& opened, LabelFile* through) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  const FileIdentity identity = opened.file->identity();
  std::vector<std::int64_t> earlier;
  {
    MutexLock lock(mutex_);
    if (const auto found = rewritten_.find(identity); found != rewritten_.end()) {
      earlier = found->second;
    }
  }
  std::vector<std::int64_t> rewritten;
  const RepairOutcome outcome =
      PredictRepair(through != nullptr ? *through : *opened.file, earlier, explain_, rewritten);
  if (!rewritten.empty()) {
    MutexLock lock(mutex_);
    // Appended, not assigned, since another thread may have added offsets after `earlier` was
    // copied.
    std::vector<std::int64_t>& kept = rewritten_[identity];
    kept.insert(kept.end(), rewritten.begin(), rewritten.end());
  }
  return outcome;
}

}  // namespace vornak::cli
