#include "engine/dry_run.h"

#include "engine/repair_steps.h"

namespace vornak {

namespace {

// The prediction for one open file, read through `file` (the opened file
// or one that keeps its head), seen with the places in `earlier` already
// rewritten; the places a repair would rewrite now are added to
// `rewritten`. kRepaired means "would be repaired", with the count a repair
// would report. The file is closed before it returns.
RepairOutcome PredictRepair(LabelFile& file, const std::vector<std::int64_t>& earlier,
                            const RepairOptions& asked, std::vector<std::int64_t>& rewritten) {
  FileWindow window(file, FileWindow::Mode::kPredict, earlier);
  const ScanStep step = ScanWholeReach(window, nullptr);
  RepairOutcome outcome = ScanOutcome(window, step);
  // A file seen again after the run rewrote its labels would read them in
  // lower case by then.
  if (outcome.status == RepairStatus::kNothingFound && asked.explain_nothing_found) {
    outcome.nothing_found = !earlier.empty()
                                ? NothingFound{.kind = NothingFound::Kind::kLowerCaseAlready}
                                : ExplainNothingFound(file);
  }
  if (asked.whole_digest && (outcome.status == RepairStatus::kRepaired ||
                             outcome.status == RepairStatus::kNothingFound)) {
    std::vector<std::int64_t> lower = earlier;
    lower.insert(lower.end(), window.rewritten().begin(), window.rewritten().end());
    WholeDigests whole;
    if (DigestInto(file, {{std::move(lower), kReplacementLabel}}, asked, whole, outcome)) {
      outcome.digest = whole.hex[0];
    }
  }
  file.Close();
  rewritten.insert(rewritten.end(), window.rewritten().begin(), window.rewritten().end());
  return outcome;
}

// The guard held for the scope, if there is one.
class Held {
 public:
  explicit Held(DryRun::Guard* guard) : guard_(guard) {
    if (guard_ != nullptr) guard_->Lock();
  }
  ~Held() {
    if (guard_ != nullptr) guard_->Unlock();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  DryRun::Guard* guard_;
};

}  // namespace

std::vector<std::int64_t> DryRun::Earlier(const FileIdentity& identity) {
  const Held held(guard_);
  const auto found = rewritten_.find(identity);
  return found != rewritten_.end() ? found->second : std::vector<std::int64_t>{};
}

void DryRun::Remember(const FileIdentity& identity, const std::vector<std::int64_t>& rewritten) {
  const Held held(guard_);
  std::vector<std::int64_t>& kept = rewritten_[identity];
  kept.insert(kept.end(), rewritten.begin(), rewritten.end());
}

RepairOutcome DryRun::Check(const OpenedFile& opened, LabelFile* through,
                            const DigestProgress& progress) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  // Only files the run would change are remembered: a tree of captures
  // already repaired costs no memory however large it is.
  const FileIdentity identity = opened.file->identity();
  std::vector<std::int64_t> rewritten;
  RepairOptions asked = asked_;
  asked.digest_progress = progress;
  const RepairOutcome outcome = PredictRepair(through != nullptr ? *through : *opened.file,
                                              Earlier(identity), asked, rewritten);
  if (!rewritten.empty()) Remember(identity, rewritten);
  return outcome;
}

}  // namespace vornak
