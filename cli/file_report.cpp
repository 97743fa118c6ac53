#include "cli/file_report.h"

#include <cstring>

#include "cli/console_output.h"
#include "cli/shell_quote.h"
#include "engine/label_scan.h"
#include "engine/report_line.h"

namespace vornak::cli {

namespace {

void PrintLine(std::FILE* to, const std::string& line) {
  if (WriteToConsole(to, line + "\n")) return;
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
}

std::string Reason(const RepairOutcome& outcome) {
  const std::string reason = outcome.error != 0 ? std::strerror(outcome.error) : "";
  const std::string written = std::to_string(outcome.labels_rewritten) + " " + LabelChange();
  switch (outcome.status) {
    case RepairStatus::kInUse:
      return "in use by another program";
    case RepairStatus::kNotRegularFile:
      return reason.empty() ? "not a regular file" : reason;
    case RepairStatus::kChanged:
      return "changed while it was being opened; left alone";
    case RepairStatus::kThroughLink:
      return "reached through a symbolic link, which -r does not follow";
    case RepairStatus::kNotDiskFile:
      return "not a file on a disk (its size reads 0, yet it holds bytes)";
    case RepairStatus::kReadFailed:
      return "read error: " + (reason.empty() ? "unknown" : reason) +
             (outcome.labels_rewritten > 0 ? " after " + written + " written" : "");
    case RepairStatus::kWriteFailed:
      return "write error: " + (reason.empty() ? "unknown" : reason) + " after " + written +
             " written";
    case RepairStatus::kFlushFailed:
      return "flush error: " + (reason.empty() ? "unknown" : reason) + "; the " + written +
             " written may not be on the disk";
    default:
      return reason.empty() ? "cannot open" : reason;
  }
}

}  // namespace

void PrintFailure(std::FILE* err, const std::string& path, const std::string& reason) {
  // Lines owed to standard output go first, so a log of both streams
  // keeps the order in which things happened.
  std::fflush(stdout);
  PrintLine(err, "vornak-repair: " + DisplayPath(path) + ": " + reason);
}

void PrintWalkProblem(std::FILE* err, const WalkProblem& problem) {
  PrintFailure(err, problem.path,
               problem.error != 0 ? std::strerror(problem.error)
                                  : "changed while the folder was walked; not looked at");
}

bool PrintOutcome(const std::string& path, const RepairOutcome& outcome, bool dry_run, bool verbose,
                  std::FILE* out, std::FILE* err) {
  const std::string shown = DisplayPath(path);
  bool handled = true;
  if (outcome.status == RepairStatus::kRepaired) {
    PrintLine(out, *(dry_run ? DryRunLine(outcome, shown) : ReportLine(outcome, shown)));
  } else if (outcome.status == RepairStatus::kNothingFound) {
    if (verbose)
      PrintLine(out, "No " + std::string(kLabelPattern) + " label within reach in " + shown);
  } else {
    PrintFailure(err, path, Reason(outcome));
    handled = false;
  }
  // The labels changed all the same; only their date is new.
  if (outcome.time_error != 0) {
    PrintFailure(err, path,
                 "could not keep the modification time: " +
                     std::string(std::strerror(outcome.time_error)));
    handled = false;
  }
  return handled;
}

}  // namespace vornak::cli
