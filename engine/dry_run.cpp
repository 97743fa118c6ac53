#include "engine/dry_run.h"

#include "engine/repair_steps.h"

namespace vornak {

RepairOutcome PredictRepair(LabelFile& file, const std::vector<std::int64_t>& earlier, bool explain,
                            std::vector<std::int64_t>& rewritten) {
  FileWindow window(file, FileWindow::Mode::kPredict, earlier);
  const ScanStep step = ScanWholeReach(window, nullptr);
  RepairOutcome outcome = ScanOutcome(window, step);
  // A file seen again after the run rewrote its labels would read them in
  // lower case by then.
  if (outcome.status == RepairStatus::kNothingFound && explain) {
    outcome.nothing_found = !earlier.empty()
                                ? NothingFound{.kind = NothingFound::Kind::kLowerCaseAlready}
                                : ExplainNothingFound(file);
  }
  file.Close();
  rewritten.insert(rewritten.end(), window.rewritten().begin(), window.rewritten().end());
  return outcome;
}

RepairOutcome DryRun::Check(const OpenedFile& opened) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  // Only files the run would change are remembered: a tree of captures
  // already repaired costs no memory however large it is.
  const FileIdentity identity = opened.file->identity();
  const auto earlier = rewritten_.find(identity);
  const std::vector<std::int64_t> none;
  std::vector<std::int64_t> rewritten;
  const RepairOutcome outcome = PredictRepair(
      *opened.file, earlier != rewritten_.end() ? earlier->second : none, explain_, rewritten);
  if (!rewritten.empty()) {
    std::vector<std::int64_t>& kept = rewritten_[identity];
    kept.insert(kept.end(), rewritten.begin(), rewritten.end());
  }
  return outcome;
}

}  // namespace vornak
