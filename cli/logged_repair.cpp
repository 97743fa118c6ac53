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
  sync_ = options.sync;
  const std::string among = "the change log is one of the files to repair; nothing was touched";
  if (LogInAWalkedFolder(options, options.log)) return among;
  // A capture named as the log holds no record: it is refused before
  // anything is appended to it. The log named among the files holds
  // records, so labels: it is left alone when they are about to be written.
  if (const std::string refused = log_.Open(options.log, LogStart()); !refused.empty()) {
    return "cannot open the change log: " + refused;
  }
  return "";
}

RepairOutcome LoggedRepair::Repair(const OpenedFile& opened, const std::string& path,
                                   const RepairOptions& repair, FileTurns* turns) {
  if (opened.file == nullptr) return RepairOpenedFile(opened, repair);
  RepairOptions logged = repair;
  bool is_the_log = false;
  logged.write_ahead = [&](const ChangeRecord& planned) {
    if (opened.file->identity() == log_.identity()) {
      is_the_log = true;
      return EPERM;
    }
    // In its turn beside other files: the records stand in the output's
    // order, their times rising, and none follows one the log refused.
    if (turns != nullptr) turns->TakeRecordTurn();
    int error = failed_ ? EIO : 0;
    if (error == 0) {
      ChangeRecord record = planned;
      record.path = AbsolutePath(path);
      record.identity = opened.file->identity();
      error = log_.Append(FormatRecord(record, TimeNow()));
    }
    if (error == 0 && sync_) error = log_.Sync();
    if (turns != nullptr) turns->PassRecordTurn();
    if (error != 0) failed_ = true;
    return error;
  };
  RepairOutcome outcome = RepairOpenedFile(opened, logged);
  if (is_the_log) {
    outcome = {.status = RepairStatus::kRecordRefused, .record = RecordStatus::kIsTheChangeLog};
  }
  return outcome;
}

}  // namespace vornak::cli
