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

int LoggedRepair::SyncedPast(std::size_t record) {
  MutexLock lock(sync_mutex_);
  if (synced_ >= record) return sync_error_;
  // Every record counted by now was written before this sync starts.
  const std::size_t covered = appended_;
  sync_error_ = log_.Sync();
  synced_ = covered;
  return sync_error_;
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
    int error = 0;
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
        error = log_.Append(line);
      }
      if (refused == RecordStatus::kNone && error == 0) number = ++appended_;
      // Before the turn passes, so no later file's record follows this one.
      if (error != 0) failed_ = true;
    }
    if (turns != nullptr) turns->PassRecordTurn();
    // Outside the turn, so the next files' records join this sync.
    if (number != 0) error = SyncedPast(number);
    if (error != 0) failed_ = true;
    return refused == RecordStatus::kNone ? error : EPERM;
  };
  RepairOutcome outcome =
      through != nullptr ? RepairOpenFile(*through, logged) : RepairOpenedFile(opened, logged);
  if (refused != RecordStatus::kNone) {
    outcome = {.status = RepairStatus::kRecordRefused, .record = refused};
  }
  return outcome;
}

}  // namespace vornak::cli
