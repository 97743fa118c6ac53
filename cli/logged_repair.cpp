#include "cli/logged_repair.h"

#include <cerrno>

#include "cli/change_log.h"
#include "cli/repairs_side_by_side.h"
#include "engine/avi_folder.h"
#include "engine/named_files.h"

namespace vornak::cli {

namespace {

// Whether the log has an AVI name somewhere below a folder that -r walks:
// looked at before the log is made, so a refused log is not left behind,
// at no cost per file.
bool LogInAWalkedFolder(const Options& options, const std::string& log) {
  const std::string absolute = AbsolutePath(log);
  if (!options.recursive || !HasAviExtension(absolute.substr(NameStart(absolute)))) return false;
  for (const Argument& argument : options.files) {
    if (FolderHolds(argument.path, absolute)) return true;
  }
  return false;
}

}  // namespace

std::string LoggedRepair::Open(const Options& options) {
  const std::string among = "the change log is one of the files to repair; nothing was touched";
  if (LogInAWalkedFolder(options, options.log)) return among;
  working_folder_ = WorkingFolder();
  // A capture named as the log holds no record: it is refused before
  // anything is appended to it. The log named among the files holds
  // records, so labels: it is left alone when they are about to be written.
  // A dry run meets the same refusals, and makes and writes nothing.
  if (const std::string refused = options.check ? LogFile::Rehearse(options.log, LogStart())
                                                : log_.Open(options.log, LogStart());
      !refused.empty()) {
    return "cannot open the change log: " + refused;
  }
  return "";
}

int LoggedRepair::Committed(std::size_t record, bool& earlier) {
  MutexLock lock(commit_mutex_);
  if (failed_from_ == 0 && committed_ < record) {
    std::string lines;
    std::size_t covered = 0;
    {
      MutexLock queue(queue_mutex_);
      lines.swap(queued_lines_);
      covered = queued_;
    }
    int error = log_.Append(lines);
    if (error == 0) error = log_.Sync();
    if (error != 0) {
      // None of them is known to be on the disk: their files stay as they are.
      failed_from_ = committed_ + 1;
      failed_error_ = error;
      failed_ = true;
    }
    committed_ = covered;
  }
  earlier = failed_from_ != 0 && record > failed_from_;
  return failed_from_ != 0 && record >= failed_from_ ? failed_error_ : 0;
}

RepairOutcome LoggedRepair::Repair(const OpenedFile& opened, const std::string& path,
                                   const RepairOptions& repair, FileTurns* turns,
                                   LabelFile* through) {
  if (opened.file == nullptr) return RepairOpenedFile(opened, repair);
  RepairOptions logged = repair;
  RecordStatus refused = RecordStatus::kNone;
  logged.write_ahead = [&](const ChangeRecord& planned) {
    if (opened.file->identity() == log_.identity()) {
      refused = RecordStatus::kIsTheChangeLog;
      return EPERM;
    }
    // In its turn beside other files: the records stand in the output's
    // order, their times rising, and none follows one the log refused.
    if (turns != nullptr) turns->TakeRecordTurn();
    std::size_t number = 0;
    if (failed_) {
      refused = RecordStatus::kLogFailedBefore;
    } else {
      ChangeRecord record = planned;
      record.path = opened.file->RecordPath(path, working_folder_);
      record.identity = opened.file->identity();
      const std::string line = FormatRecord(record, TimeNow());
      // A record the undo would pass over would leave the change for good.
      if (line.size() > kLongestRecord) {
        refused = RecordStatus::kRecordTooLong;
      } else {
        // Before the turn passes, so no later file's record comes first.
        MutexLock queue(queue_mutex_);
        queued_lines_ += line;
        number = ++queued_;
      }
    }
    if (turns != nullptr) turns->PassRecordTurn();
    if (number == 0) return EPERM;
    // Outside the turn, so the next files' records join this write and its
    // sync; and with the storage let go, so the next file is read meanwhile.
    if (turns != nullptr) turns->LetStorageGo();
    bool earlier = false;
    const int error = Committed(number, earlier);
    if (turns != nullptr) turns->TakeStorage();
    if (earlier) {
      refused = RecordStatus::kLogFailedBefore;
      return EPERM;
    }
    return error;
  };
  RepairOutcome outcome =
      through != nullptr ? RepairOpenFile(*through, logged) : RepairOpenedFile(opened, logged);
  if (refused != RecordStatus::kNone) {
    outcome = {.status = RepairStatus::kRecordRefused, .record = refused};
  }
  return outcome;
}

}  // namespace vornak::cli
