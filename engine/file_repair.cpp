#include "file_repair.h"

#include <cerrno>

#include "label_patcher.h"
#include "platform_file.h"

namespace vornak {

RepairOutcome RepairLabelsInFile(const std::string& path, std::FILE* progress) {
  const OpenedFile file = OpenRegularFileForUpdate(path.c_str());
  if (file.stream == nullptr) {
    RepairOutcome outcome;
    outcome.status = file.not_regular ? RepairStatus::kNotRegularFile
                                      : RepairStatus::kOpenFailed;
    outcome.error = file.error;
    return outcome;
  }
  return RepairLabelsInStream(file.stream, progress);
}

RepairOutcome RepairLabelsInStream(std::FILE* stream, std::FILE* progress) {
  RepairOutcome outcome;
  int step;
  errno = 0;
  while ((step = PatchNextLabel(stream, kLabelPattern, kReplacementLabel,
                                progress)) == kLabelRewritten) {
    ++outcome.labels_rewritten;
  }
  const int step_error = step == kLabelWriteFailed ? errno : 0;

  // Close even after a failure. A close that fails after writes may have
  // lost them, so it counts as a failed write too.
  errno = 0;
  const bool closed = std::fclose(stream) == 0;
  const int close_error = errno;
  if (step == kLabelWriteFailed || (!closed && outcome.labels_rewritten > 0)) {
    outcome.status = RepairStatus::kWriteFailed;
    outcome.error = step_error != 0 ? step_error : close_error;
    return outcome;
  }
  outcome.status = outcome.labels_rewritten > 0 ? RepairStatus::kRepaired
                                                : RepairStatus::kNothingFound;
  return outcome;
}

}  // namespace vornak
