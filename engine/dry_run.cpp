#include "engine/dry_run.h"

#include "engine/repair_steps.h"

namespace vornak {

RepairOutcome DryRun::Check(const OpenedFile& opened) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  // Only files the run would change are remembered: a tree of captures
  // already repaired costs no memory however large it is.
  const FileIdentity identity = opened.file->identity();
  const auto earlier = rewritten_.find(identity);
  FileWindow window(*opened.file, FileWindow::Mode::kPredict,
                    earlier != rewritten_.end() ? earlier->second : std::vector<std::int64_t>{});
  const ScanStep step = ScanWholeReach(window, nullptr);
  RepairOutcome outcome = ScanOutcome(window, step);
  // A file seen again after the run rewrote its labels would read them in
  // lower case by then.
  if (outcome.status == RepairStatus::kNothingFound && explain_) {
    outcome.nothing_found = earlier != rewritten_.end()
                                ? NothingFound{.kind = NothingFound::Kind::kLowerCaseAlready}
                                : ExplainNothingFound(*opened.file);
  }
  opened.file->Close();
  if (!window.rewritten().empty()) {
    std::vector<std::int64_t>& rewritten = rewritten_[identity];
    rewritten.insert(rewritten.end(), window.rewritten().begin(), window.rewritten().end());
  }
  return outcome;
}

}  // namespace vornak
