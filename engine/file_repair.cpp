#include "engine/file_repair.h"

#include <cerrno>
#include <optional>

#include "engine/content_fingerprint.h"
#include "engine/repair_steps.h"

namespace vornak {

namespace {

// The file was removed or renamed over before its reopen for writing, which
// reaches that very file or nothing (ESTALE, which Windows does not have).
bool IsStaleHandle(int error) {
#ifdef ESTALE
  return error == ESTALE;
#else
  (void)error;
  return false;
#endif
}

}  // namespace

RepairStatus WriteRefusedStatus(int error) {
  // As a file that could not be opened for update ever was.
  return error == EBUSY         ? RepairStatus::kInUse
         : IsStaleHandle(error) ? RepairStatus::kChangedInRepair
                                : RepairStatus::kOpenFailed;
}

RepairOutcome RepairOpenedFile(const OpenedFile& opened, const RepairOptions& options) {
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  return RepairOpenFile(*opened.file, options);
}

RepairOutcome FailedOpenOutcome(const OpenedFile& opened) {
  RepairOutcome outcome;
  outcome.error = opened.error;
  switch (opened.failure) {
    case OpenFailure::kNotRegular:
      outcome.status = RepairStatus::kNotRegularFile;
      break;
    case OpenFailure::kInUse:
      outcome.status = RepairStatus::kInUse;
      break;
    case OpenFailure::kChanged:
      outcome.status = RepairStatus::kChanged;
      break;
    case OpenFailure::kLink:
      outcome.status = RepairStatus::kThroughLink;
      break;
    case OpenFailure::kPseudoFile:
      outcome.status = RepairStatus::kPseudoFile;
      break;
    case OpenFailure::kNoSafeReopen:
      outcome.status = RepairStatus::kNoSafeReopen;
      break;
    case OpenFailure::kNone:
    case OpenFailure::kCannotOpen:
      outcome.status = RepairStatus::kOpenFailed;
      break;
  }
  return outcome;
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
  if (window.not_writable()) {
    outcome.status = WriteRefusedStatus(window.error());
  } else if (last_step == ScanStep::kReadFailed) {
    outcome.status = window.grown_from_empty() ? RepairStatus::kChangedInRepair
                     : window.not_disk_file()  ? RepairStatus::kNotDiskFile
                     : window.ends_short()     ? RepairStatus::kEndsBeforeItsSize
                                               : RepairStatus::kReadFailed;
  } else if (last_step == ScanStep::kWriteFailed) {
    outcome.status = RepairStatus::kWriteFailed;
  } else {
    outcome.status =
        outcome.labels_rewritten > 0 ? RepairStatus::kRepaired : RepairStatus::kNothingFound;
  }
  return outcome;
}

namespace {

// The record of the change the plan makes, read from the file before its
// first label changes; none when the blocks could not be read, which
// `outcome` then tells.
std::optional<ChangeRecord> RecordOfPlan(LabelFile& file, const FileWindow& window,
                                         const RepairOptions& options, RepairOutcome& outcome) {
  const ContentBlocks content = ReadContentBlocks(file, window.HeldFromStart());
  if (content.error != 0 || content.ends_short) {
    outcome.status =
        content.ends_short ? RepairStatus::kEndsBeforeItsSize : RepairStatus::kReadFailed;
    outcome.error = content.error;
    return std::nullopt;
  }
  ChangeRecord record;
  record.size = file.SizeWhenOpened();
  record.labels = window.rewritten();
  record.fingerprint = FingerprintOf(content, record.size, record.labels);
  if (record.fingerprint.empty()) {
    outcome.status = RepairStatus::kReadFailed;
    outcome.error = ENOMEM;
    return std::nullopt;
  }
  if (options.whole_digest) {
    WholeDigests whole;
    if (!DigestInto(file, {{}, {record.labels, kReplacementLabel}}, options, whole, outcome)) {
      return std::nullopt;
    }
    record.digest_before = "sha256:" + whole.hex[0];
    record.digest_after = "sha256:" + whole.hex[1];
  }
  record.modified = file.ModifiedWhenOpened();
  record.modified_after = options.preserve_time ? record.modified : TimeNow();
  return record;
}

}  // namespace

RepairOutcome RepairOpenFile(LabelFile& file, const RepairOptions& options) {
  // The whole plan first: the scan runs as if each label were rewritten
  // the moment it is found, writing nothing.
  FileWindow window(file, FileWindow::Mode::kPlan);
  RepairOutcome outcome = ScanOutcome(window, ScanWholeReach(window, nullptr));
  const std::vector<std::int64_t>& labels = window.rewritten();
  outcome.labels_rewritten = 0;
  const auto left_alone = [&](RepairStatus status, int error) {
    file.Close();
    outcome.status = status;
    outcome.error = error;
    return outcome;
  };
  if (labels.empty()) {
    if (outcome.status == RepairStatus::kNothingFound && options.explain_nothing_found) {
      outcome.nothing_found = ExplainNothingFound(file);
    }
    return left_alone(outcome.status, outcome.error);
  }
  if (const int refused = file.OpenForWriting(); refused != 0) {
    return left_alone(WriteRefusedStatus(refused), refused);
  }
  if (options.still_where_walked && !options.still_where_walked()) {
    return left_alone(RepairStatus::kFolderChanged, 0);
  }
  // A record is written ahead of the labels it names: a run stopped
  // anywhere leaves a file as its record says, or as before.
  std::optional<FileTime> recorded_time;
  if (options.write_ahead) {
    const std::optional<ChangeRecord> record = RecordOfPlan(file, window, options, outcome);
    if (!record) return left_alone(outcome.status, outcome.error);
    if (const int refused = options.write_ahead(*record); refused != 0) {
      outcome.record = RecordStatus::kNotLogged;
      return left_alone(RepairStatus::kRecordRefused, refused);
    }
    recorded_time = record->modified_after;
  }
  // Last to first: until the first label is written, a stop leaves every
  // label that is still "DVSD" within the reach of the scan from the start.
  const RepairStatus found = outcome.status;  // kRepaired, or how the scan ended
  for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
    if (const int failed = file.WriteAt(*label, kReplacementLabel, sizeof kReplacementLabel - 1);
        failed != 0) {
      outcome.status = RepairStatus::kWriteFailed;
      outcome.error = failed;
      break;
    }
    if (options.progress != nullptr) std::fputc('.', options.progress);
    ++outcome.labels_rewritten;
  }
  if (outcome.status == found && recorded_time && !options.preserve_time &&
      outcome.labels_rewritten > 0) {
    outcome.time_error = file.SetModificationTime(*recorded_time);
  }
  CloseAfterWrites(file, options, outcome);
  return outcome;
}

bool DigestInto(LabelFile& file, const std::vector<DigestedAs>& ways, const RepairOptions& options,
                WholeDigests& digests, RepairOutcome& outcome) {
  digests = DigestWholeFile(file, ways, options.digest_progress);
  if (digests.error == 0 && !digests.ends_short) return true;
  outcome.status =
      digests.ends_short ? RepairStatus::kEndsBeforeItsSize : RepairStatus::kReadFailed;
  outcome.error = digests.error;
  outcome.labels_rewritten = 0;
  return false;
}

void CloseAfterWrites(LabelFile& file, const RepairOptions& options, RepairOutcome& outcome) {
  const bool wrote = outcome.labels_rewritten > 0;
  // The flush runs only while all went well, so the first failure is the
  // one reported; the time is kept whenever bytes changed, even after a
  // failure; the close runs whatever happened.
  int flush_error = 0;
  if (outcome.error == 0 && wrote && options.sync) flush_error = file.SyncData();
  if (wrote && options.preserve_time) outcome.time_error = file.RestoreModificationTime();
  const int close_error = file.Close();
  // A failed close after writes may have lost them; without writes it
  // loses nothing.
  if (flush_error == 0 && wrote) flush_error = close_error;
  if (outcome.status == RepairStatus::kRepaired && flush_error != 0) {
    outcome.status = RepairStatus::kFlushFailed;
    outcome.error = flush_error;
  }
}

}  // namespace vornak
