#include "file_repair.h"

#include <cerrno>

#include "file_stream.h"
#include "label_patcher.h"
#include "label_scan.h"
#include "platform_file.h"

namespace vornak {

RepairOutcome RepairLabelsInFile(const std::string& path, std::FILE* progress) {
  const OpenedFile file = OpenRegularFileForUpdate(path.c_str());
  if (file.stream == nullptr) return UnopenedFileOutcome(file);
  // The stream's 4 KiB buffer lives here: the C library then neither
  // allocates one nor asks the file system for its block size.
  char buffer[4096];
  std::setvbuf(file.stream, buffer, _IOFBF, sizeof buffer);
  return RepairLabelsInStream(file.stream, progress);
}

RepairOutcome UnopenedFileOutcome(const OpenedFile& file) {
  RepairOutcome outcome;
  outcome.status = file.not_regular ? RepairStatus::kNotRegularFile : RepairStatus::kOpenFailed;
  outcome.error = file.error;
  return outcome;
}

RepairOutcome RepairLabelsInStream(std::FILE* stream, std::FILE* progress) {
  RepairOutcome outcome;
  // The steps of PatchNextLabel over one stream view, so the position is
  // carried from step to step instead of asked of the stream each time.
  // Seeking to the start first also tells the C library where the stream
  // is, which lets later seeks inside its buffer skip a re-read.
  FileStream file(stream, 0);
  errno = 0;
  int step = file.Seek(0) ? kLabelRewritten : kLabelWriteFailed;
  while (step == kLabelRewritten) {
    step = ScanNextLabel(file, kLabelPattern, kReplacementLabel, progress);
    if (step == kLabelRewritten) ++outcome.labels_rewritten;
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
