#include "engine/file_repair.h"

#include "engine/repair_steps.h"

namespace vornak {

RepairOutcome RepairLabelsInFile(const std::string& path, const RepairOptions& options) {
  const OpenedFile opened = OpenRegularFileForUpdate(path.c_str());
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  return RepairOpenFile(*opened.file, options);
}

RepairOutcome FailedOpenOutcome(const OpenedFile& opened) {
  return {opened.not_regular ? RepairStatus::kNotRegularFile : RepairStatus::kOpenFailed, 0,
          opened.error};
}

ScanStep ScanWholeReach(FileWindow& window, std::FILE* progress) {
  ScanStep step;
  do {
    step = ScanNextLabel(window, kLabelPattern, kReplacementLabel, progress);
  } while (step == ScanStep::kLabelRewritten);
  return step;
}

RepairOutcome ScanOutcome(const FileWindow& window, ScanStep last_step) {
  RepairOutcome outcome;
  outcome.labels_rewritten = static_cast<std::int64_t>(window.rewritten().size());
  outcome.error = window.error();
  if (last_step == ScanStep::kReadFailed) {
    outcome.status = RepairStatus::kReadFailed;
  } else if (last_step == ScanStep::kWriteFailed) {
    outcome.status = RepairStatus::kWriteFailed;
  } else {
    outcome.status =
        outcome.labels_rewritten > 0 ? RepairStatus::kRepaired : RepairStatus::kNothingFound;
  }
  return outcome;
}

RepairOutcome RepairOpenFile(LabelFile& file, const RepairOptions& options) {
  FileWindow window(file, FileWindow::Mode::kRewrite);
  RepairOutcome outcome = ScanOutcome(window, ScanWholeReach(window, options.progress));
  const bool wrote = outcome.labels_rewritten > 0;
  // Each later step runs only while all went well, so the first failure is
  // the one reported; the close runs whatever happened.
  if (outcome.error == 0 && wrote && options.sync) outcome.error = file.SyncData();
  if (outcome.error == 0 && wrote && options.preserve_time) {
    outcome.error = file.RestoreModificationTime();
  }
  const int close_error = file.Close();
  // A failed close after writes may have lost them; without writes it
  // loses nothing.
  if (outcome.error == 0 && wrote) outcome.error = close_error;
  if (outcome.status == RepairStatus::kRepaired && outcome.error != 0) {
    outcome.status = RepairStatus::kWriteFailed;
  }
  return outcome;
}

}  // namespace vornak
