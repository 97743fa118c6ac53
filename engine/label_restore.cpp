#include "engine/label_restore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/content_fingerprint.h"
#include "engine/file_window.h"
#include "engine/label_scan.h"
#include "engine/repair_steps.h"

namespace vornak {

namespace {

constexpr std::size_t kLabelLength = sizeof kLabelPattern - 1;

// The bytes at the logged places, taken from the blocks already read where
// they lie there, else read in steps of 64 KiB: a long chain of labels
// costs a read per step, not a read per label.
class PlaceReader {
 public:
  PlaceReader(LabelFile& file, const ContentBlocks& content) : file_(file), content_(content) {}

  // False when the four bytes at `offset` could not be read (error() says
  // why; 0 when the file ended first).
  bool Read(std::int64_t offset, std::string& bytes) {
    for (const auto& [begin, block] : content_.blocks) {
      if (offset >= begin && offset + kLength <= begin + Size(block)) {
        bytes.assign(block, static_cast<std::size_t>(offset - begin), kLabelLength);
        return true;
      }
    }
    if (offset < base_ || offset + kLength > base_ + Size(held_)) {
      held_.assign(kStep, '\0');
      std::size_t got = 0;
      while (got < kLabelLength) {
        const ReadResult read = file_.ReadAt(offset + static_cast<std::int64_t>(got),
                                             held_.data() + got, held_.size() - got);
        if (read.error != 0) error_ = read.error;
        if (read.error != 0 || read.bytes == 0) return false;
        got += read.bytes;
      }
      held_.resize(got);
      base_ = offset;
    }
    bytes.assign(held_, static_cast<std::size_t>(offset - base_), kLabelLength);
    return true;
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kStep = 64 * 1024;
  static constexpr auto kLength = static_cast<std::int64_t>(kLabelLength);
  static std::int64_t Size(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

  LabelFile& file_;
  const ContentBlocks& content_;
  std::string held_;
  std::int64_t base_ = 0;
  int error_ = 0;
};

// Whether the path holds the file the record names: by its content where
// the record has a fingerprint, else by its device and inode.
RecordStatus JudgeFile(PlatformFile& file, const ChangeRecord& record,
                       const ContentBlocks& content) {
  if (record.fingerprint.empty()) {
    return file.identity() == record.identity ? RecordStatus::kNone
                                              : RecordStatus::kOtherIdentityThanLogged;
  }
  const std::string fingerprint = FingerprintOf(content, record.size, record.labels);
  return fingerprint == record.fingerprint ? RecordStatus::kNone
         : fingerprint.empty()             ? RecordStatus::kNoFingerprintTaken
                                           : RecordStatus::kNotTheFileLogged;
}

// Whether the repair's own plan, over the file as it read with every
// recorded place put back, reaches exactly the recorded places: a record
// may name nothing that no repair of this file can have written.
RepairOutcome JudgeReach(LabelFile& file, const ChangeRecord& record) {
  FileWindow window(file, FileWindow::Mode::kPlan, record.labels, kLabelPattern);
  RepairOutcome outcome = ScanOutcome(window, ScanWholeReach(window, nullptr));
  if (outcome.status != RepairStatus::kRepaired && outcome.status != RepairStatus::kNothingFound) {
    return outcome;
  }
  std::vector<std::int64_t> reached = window.rewritten(), recorded = record.labels;
  std::sort(reached.begin(), reached.end());
  std::sort(recorded.begin(), recorded.end());
  if (reached == recorded) return RepairOutcome{.status = RepairStatus::kRepaired};
  return RepairOutcome{.status = RepairStatus::kRecordRefused,
                       .record = RecordStatus::kBeyondTheScan};
}

// Whether the file open at the record's path is the one recorded, as its
// repair left it, with places a repair can have written: kRepaired, with
// the places still to put back in `to_restore`, or why not.
RepairOutcome JudgeRecord(PlatformFile& file, const ChangeRecord& record,
                          std::vector<std::int64_t>& to_restore) {
  const auto not_as_recorded = [](RecordStatus why) {
    return RepairOutcome{.status = RepairStatus::kRecordRefused, .record = why};
  };
  if (file.SizeWhenOpened() != record.size) {
    return not_as_recorded(RecordStatus::kOtherSizeThanLogged);
  }
  // Reading the blocks to the size also tells a pseudo-file seen through
  // FUSE, whose reads end early, from a file on a disk.
  const ContentBlocks content = ReadContentBlocks(file);
  if (content.error != 0) return {.status = RepairStatus::kReadFailed, .error = content.error};
  if (content.ends_short) return {.status = RepairStatus::kEndsBeforeItsSize};
  if (const RecordStatus judged = JudgeFile(file, record, content); judged != RecordStatus::kNone) {
    return not_as_recorded(judged);
  }
  PlaceReader places(file, content);
  std::string bytes;
  for (const std::int64_t label : record.labels) {
    if (!places.Read(label, bytes)) {
      return {.status = places.error() != 0 ? RepairStatus::kReadFailed
                                            : RepairStatus::kEndsBeforeItsSize,
              .error = places.error()};
    }
    if (bytes == kReplacementLabel) {
      to_restore.push_back(label);
    } else if (bytes != kLabelPattern) {
      return not_as_recorded(RecordStatus::kChangedSinceLogged);
    }
  }
  if (to_restore.empty()) return {.status = RepairStatus::kNothingFound};
  return JudgeReach(file, record);
}

}  // namespace

bool TimeKeptAs(FileTime kept, FileTime set) {
  if (kept == set) return true;
  for (const std::int32_t step : {100, 1000, 1000000, 10000000}) {
    if (kept == FileTime{set.seconds, set.nanoseconds / step * step}) return true;
  }
  // FAT keeps two seconds: Linux cuts a time down to them, Windows rounds
  // it up.
  const std::int64_t fat_down = set.seconds / 2 * 2;
  const bool on_fat_step = set.seconds == fat_down && set.nanoseconds == 0;
  return kept == FileTime{set.seconds, 0} || kept == FileTime{fat_down, 0} ||
         (!on_fat_step && kept == FileTime{fat_down + 2, 0});
}

RepairOutcome RestoreLabels(const ChangeRecord& record, const RepairOptions& options, bool predict,
                            const FileIdentity* change_log) {
  const OpenedFile opened = OpenRecordedFile(record.path.c_str());
  if (opened.failure == OpenFailure::kLink) {
    return {.status = RepairStatus::kRecordRefused, .record = RecordStatus::kLinkAtRecordedPath};
  }
  if (opened.file == nullptr) return FailedOpenOutcome(opened);
  PlatformFile& file = *opened.file;
  std::vector<std::int64_t> to_restore;
  RepairOutcome outcome = JudgeRecord(file, record, to_restore);
  // Asked only of a file about to change: on Windows the identity costs a
  // request of its own.
  if (outcome.status == RepairStatus::kRepaired && change_log != nullptr &&
      file.identity() == *change_log) {
    outcome = {.status = RepairStatus::kRecordRefused, .record = RecordStatus::kIsTheChangeLog};
  }
  // As for a repair: a file that may not be written is named with the
  // reason, in the dry run too.
  if (outcome.status == RepairStatus::kRepaired) {
    if (const int refused = predict ? file.CheckWritable() : file.OpenForWriting(); refused != 0) {
      outcome = {.status = WriteRefusedStatus(refused), .error = refused};
    }
  }
  if (outcome.status != RepairStatus::kRepaired || predict) {
    if (outcome.status == RepairStatus::kRepaired) {
      outcome.labels_rewritten = static_cast<std::int64_t>(to_restore.size());
    }
    // What the undo would leave: the file as it is, every recorded place
    // put back.
    WholeDigests whole;
    if (predict && options.whole_digest &&
        (outcome.status == RepairStatus::kRepaired ||
         outcome.status == RepairStatus::kNothingFound) &&
        DigestInto(file, {{record.labels, kLabelPattern}}, options, whole, outcome)) {
      outcome.digest = whole.hex[0];
    }
    file.Close();
    return outcome;
  }
  for (const std::int64_t label : to_restore) {
    if (const int failed = file.WriteAt(label, kLabelPattern, kLabelLength); failed != 0) {
      outcome.status = RepairStatus::kWriteFailed;
      outcome.error = failed;
      break;
    }
    ++outcome.labels_rewritten;
  }
  // The time before the repair comes back with its bytes, but only to a
  // file that nothing has touched since: a later edit keeps its newer date,
  // so backups and sync tools still see it. A file whose places read partly
  // as before was last written by this repair or by an undo, each stopped
  // before its date was set (or by the undo of a later repair that finished
  // this one, which gave back the date the stop left): its date is one of
  // theirs, and the one before the repair is what it should have.
  const bool partly_as_before = to_restore.size() < record.labels.size();
  RepairOptions closing = options;
  if (outcome.status == RepairStatus::kRepaired && record.modified_after &&
      (partly_as_before || TimeKeptAs(file.ModifiedWhenOpened(), *record.modified_after))) {
    outcome.time_error = file.SetModificationTime(record.modified);
    closing.preserve_time = false;
  }
  CloseAfterWrites(file, closing, outcome);
  return outcome;
}

}  // namespace vornak
