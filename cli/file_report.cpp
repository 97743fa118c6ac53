/*
 * Puts what happened to each file into words and picks the stream they go to. Outcome is the hub:
 * it sorts an outcome by its status, writes good results through the gathered `out_`, and passes
 * failures to Reason for the wording, then to Failure and Error, which write to `err_`. Error
 * flushes `out_` before it writes, which keeps the two streams in step. The flags set at
 * construction (dry run, undo, verbose, manifest) choose wording and silence; they do not alter
 * what counts as a failure.
 */
#include "cli/file_report.h"

#include <cerrno>
#include <cstring>

#include "cli/change_log.h"
#include "cli/shell_quote.h"
#include "cli/standard_streams.h"
#include "engine/label_scan.h"
#include "engine/report_line.h"

namespace vornak::cli {

std::string FileReport::Change() const {
  return undo_ ? std::string(kReplacementLabel) + "->" + kLabelPattern : LabelChange();
}

namespace {

// `error` is used by kNotLogged alone; the other texts are fixed by the status. With no default
// label, a compiler that warns of unhandled enumerators can point out a RecordStatus added without
// a text. kNone, or such a value, gets the general line at the end.
std::string RecordReason(RecordStatus record, const std::string& error) {
  switch (record) {
    case RecordStatus::kNotLogged:
      return "left untouched: the change log could not take its record: " + error +
             "; stopped here";
    case RecordStatus::kLogFailedBefore:
      return "left untouched: the change log failed on an earlier file's record";
    case RecordStatus::kRecordTooLong:
      // The shift by 20 divides by 1048576 and drops the remainder: a limit of 5242880 bytes would
      // read 5 MiB.
      return "left untouched: its labels would make a record longer than an undo reads (" +
             std::to_string(kLongestRecord >> 20) + " MiB)";
    case RecordStatus::kIsTheChangeLog:
      return "this run's change log; left alone";
    case RecordStatus::kNotTheFileLogged:
      return "not the file the log names: its content is not the logged file's (another file "
             "has its name now, or it was edited since the repair); left alone";
    case RecordStatus::kOtherSizeThanLogged:
      return "not the file the log names: its size is not the logged one; left alone";
    case RecordStatus::kOtherIdentityThanLogged:
      return "not known to be the file the log names: its device or inode is not the logged "
             "one (another file, or its disk mounted again), and its record, of version 1, has "
             "no fingerprint to tell by content; left alone";
    case RecordStatus::kChangedSinceLogged:
      return "changed since the logged repair (its bytes are not the ones written); left alone";
    case RecordStatus::kBeyondTheScan:
      return "its record names places that no repair of this file can have written (the "
             "scan from its start reaches others); left alone";
    case RecordStatus::kNoFingerprintTaken:
      // The system's text for ENOMEM, whatever `error` holds.
      return "its fingerprint could not be taken: " + std::string(std::strerror(ENOMEM)) +
             "; left alone";
    case RecordStatus::kLinkAtRecordedPath:
      return "a symbolic link now, where the repair changed a file itself; not followed, "
             "left alone";
    case RecordStatus::kNone:
      break;
  }
  return "left alone for its record";
}

// The end of a -v line for a file with no label to rewrite, telling the
// cases a script or a user must not take for one another.
std::string WhyNothingFound(const NothingFound& found) {
  // The texts start with a colon because Outcome joins them straight to the path. kUnknown adds
  // nothing, so the line then ends at the path.
  switch (found.kind) {
    case NothingFound::Kind::kLowerCaseAlready:
      return ": its labels read " + std::string(kReplacementLabel) + " already";
    case NothingFound::Kind::kNotAnAvi:
      return ": not an AVI file";
    case NothingFound::Kind::kBeyondTheScan:
      return ": a " + std::string(kLabelPattern) + " at byte " + std::to_string(found.offset) +
             " of its AVI headers lies beyond the scan's reach; left as it is";
    case NothingFound::Kind::kUnknown:
      break;
  }
  return "";
}

// As sha256sum writes a line: a name that holds a backslash or a newline
// has them escaped, and its line begins with a backslash. The name's bytes
// are as the system gives them, as sha256sum prints them.
std::string ManifestLine(const std::string& hex, const std::string& path) {
  std::string name;
  bool escaped = false;
  for (const char c : path) {
    if (c == '\\' || c == '\n') {
      name += c == '\\' ? "\\\\" : "\\n";
      escaped = true;
    } else {
      name += c;
    }
  }
  // A name made of a, a newline and b becomes a\nb on one line, and the backslash before the
  // digest tells sha256sum -c to undo the escapes. Without that mark the name would be taken
  // literally, and the file not found.
  return (escaped ? "\\" : "") + hex + "  " + name;
}

}  // namespace

std::string FileReport::Reason(const RepairOutcome& outcome) const {
  // An error of 0 becomes an empty reason, as strerror(0) would give a text such as "Success". The
  // cases below then either put their own words in its place or print `known`, which reads
  // "unknown".
  const std::string reason = outcome.error != 0 ? std::strerror(outcome.error) : "";
  const std::string known = reason.empty() ? "unknown" : reason;
  // A dry run writes nothing: it can only have found the labels.
  const std::string labels = std::to_string(outcome.labels_rewritten) + " " + Change() +
                             (dry_run_ ? " found" : " written");
  switch (outcome.status) {
    case RepairStatus::kInUse:
      return "another program holds it";
    case RepairStatus::kNotRegularFile:
      return reason.empty() ? "not a regular file" : reason;
    case RepairStatus::kChanged:
      return "changed while it was being opened; left alone";
    case RepairStatus::kChangedInRepair:
      return "changed while it was being repaired; left alone";
    case RepairStatus::kThroughLink:
      return "reached through a symbolic link, which -r does not follow";
    case RepairStatus::kFolderChanged:
      return "changed during the walk: its folder is no longer the one listed; left untouched";
    case RepairStatus::kNotDiskFile:
      return "not a file on a disk (its size reads 0, yet it holds bytes)";
    // With 3 labels rewritten in a repair the text ends in "after 3 DVSD->dvsd written", so the
    // user learns that the file was changed in part; with 0 it says the file was left alone.
    case RepairStatus::kEndsBeforeItsSize:
      return std::string(
                 "its reads end before its size (cut short meanwhile, or not a file on a "
                 "disk)") +
             (outcome.labels_rewritten > 0 ? " after " + labels : "; left alone");
    case RepairStatus::kPseudoFile:
      return "not a file on a disk (a kernel pseudo file system: a write would replace its value)";
    case RepairStatus::kNoSafeReopen:
      return "not opened: without /proc only its file handle reaches this very file, and that "
             "failed: " +
             known + " (mount /proc, or run as root)";
    case RepairStatus::kRecordRefused:
      return RecordReason(outcome.record, known);
    case RepairStatus::kReadFailed:
      return "read error: " + known + (outcome.labels_rewritten > 0 ? " after " + labels : "");
    case RepairStatus::kWriteFailed:
      return "write error: " + known + " after " + labels;
    case RepairStatus::kFlushFailed:
      return "flush error: " + known + "; the " + labels + " may not be on the disk";
    // Outcome deals with kRepaired and kNothingFound before it asks for a reason, so of these
    // three it sends only kOpenFailed here. That one ends with the system's reason, or "cannot
    // open" when the error is 0.
    case RepairStatus::kOpenFailed:
    case RepairStatus::kRepaired:
    case RepairStatus::kNothingFound:
      break;
  }
  return reason.empty() ? "cannot open" : reason;
}

void FileReport::Error(const std::string& message) {
  // Lines owed to standard output go first, so a log of both streams
  // keeps the order in which things happened.
  out_.Flush();
  const std::string line = "vornak-repair: " + message + "\n";
  // The C stream is used only when WriteToConsole returns false, the same order as in
  // LineOutput::Flush, so the line is not printed twice.
  if (!WriteToConsole(err_, line)) std::fwrite(line.data(), 1, line.size(), err_);
}

void FileReport::Failure(const std::string& path, const std::string& reason) {
  Error(DisplayPath(path, utf8_) + ": " + reason);
}

void FileReport::Problem(const WalkProblem& problem) {
  // A problem with error 0 has no system text to show, so it is told as an entry that changed
  // under the walk.
  Failure(problem.path, problem.error != 0 ? std::strerror(problem.error)
                                           : "changed while the folder was walked; not looked at");
}

void FileReport::NoAviFileIn(const std::string& folder) {
  // The constructor clears `verbose_` when a manifest is asked for, so neither this line nor
  // PassedOver's can land among the digests.
  if (verbose_) out_.Write("No AVI file in " + DisplayPath(folder, utf8_));
}

void FileReport::PassedOver(const std::string& folder) {
  if (verbose_) out_.Write("Passed over the folder " + DisplayPath(folder, utf8_) + " (no -r)");
}

// Two separate things make this false: a status other than repaired or nothing found, and a
// modification time that was not kept. `note` is used only in the line of an undo.
bool FileReport::Outcome(const std::string& path, const RepairOutcome& outcome,
                         const std::string& note) {
  bool handled = true;
  const bool found =
      outcome.status == RepairStatus::kRepaired || outcome.status == RepairStatus::kNothingFound;
  // Tested first, so a manifest replaces the report lines of both good statuses. A failed file
  // still reaches the last branch and is told on standard error.
  if (manifest_ && found) {
    // A file whose digest was not asked for (an undo's record of a file
    // that an older record names too) has no line of its own.
    if (!outcome.digest.empty()) out_.Write(ManifestLine(outcome.digest, path));
  } else if (outcome.status == RepairStatus::kRepaired && undo_) {
    out_.Write(std::string(dry_run_ ? "Would restore " : "Restored ") +
               std::to_string(outcome.labels_rewritten) + " " + Change() + " in " +
               DisplayPath(path, utf8_) + note);
  } else if (outcome.status == RepairStatus::kRepaired) {
    const std::string shown = DisplayPath(path, utf8_);
    // The result is dereferenced unchecked, so both functions must give a line for a kRepaired
    // outcome.
    out_.Write(*(dry_run_ ? DryRunLine(outcome, shown) : ReportLine(outcome, shown)));
  } else if (outcome.status == RepairStatus::kNothingFound) {
    // Without -v nothing is printed, yet the file still counts as handled.
    if (verbose_ && undo_) {
      out_.Write("Nothing to restore in " + DisplayPath(path, utf8_) +
                 ": it reads as before the repair");
    } else if (verbose_) {
      out_.Write("No " + std::string(kLabelPattern) + " label within reach in " +
                 DisplayPath(path, utf8_) + WhyNothingFound(outcome.nothing_found));
    }
  } else {
    Failure(path, Reason(outcome));
    handled = false;
  }
  // The labels changed all the same; only their date is new.
  if (outcome.time_error != 0) {
    // Outside the chain above, so a repaired file can get its report line and this failure too,
    // and then counts as failed.
    Failure(path, outcome.time_error == ENOTSUP
                      ? "could not keep the modification time: the file system did not keep it"
                      : "could not keep the modification time: " +
                            std::string(std::strerror(outcome.time_error)));
    handled = false;
  }
  return handled;
}

}  // namespace vornak::cli
