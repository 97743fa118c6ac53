#include "engine/dry_run.h"

#include "engine/repair_steps.h"

namespace vornak {

RepairOutcome DryRun::Check(const std::string& path) {
  return Check(OpenRegularFileForUpdate(path.c_str()));
}

RepairOutcome DryRun::Check(const OpenedFile& opened) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  std::vector<std::int64_t>& rewritten = rewritten_[opened.file->identity()];
  FileWindow window(*opened.file, FileWindow::Mode::kPredict, rewritten);
  const ScanStep step = ScanWholeReach(window, nullptr);
  opened.file->Close();
  rewritten.insert(rewritten.end(), window.rewritten().begin(), window.rewritten().end());
  return ScanOutcome(window, step);
}

}  // namespace vornak
