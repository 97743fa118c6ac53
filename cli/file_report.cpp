#include "cli/file_report.h"

#include <cerrno>
#include <cstring>

#include "cli/shell_quote.h"
#include "engine/label_scan.h"
#include "engine/report_line.h"

namespace vornak::cli {

namespace {

void PrintLine(std::FILE* to, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
}

std::string Reason(const RepairOutcome& outcome) {
  const std::string reason = outcome.error != 0 ? std::strerror(outcome.error) : "";
  const std::string written = std::to_string(outcome.labels_rewritten) + " " + LabelChange();
  switch (outcome.status) {
    case RepairStatus::kNotRegularFile:
      return reason.empty() ? "not a regular file" : reason;
    case RepairStatus::kReadFailed:
      return "read error: " + (reason.empty() ? "unknown" : reason) +
             (outcome.labels_rewritten > 0 ? " after " + written + " written" : "");
    case RepairStatus::kWriteFailed:
      return "write error: " + (reason.empty() ? "unknown" : reason) + " after " + written +
             " written";
    default:
      // Windows: another program holds the file and lets nobody write it.
      if (outcome.error == EBUSY) return "in use by another program";
      return reason.empty() ? "cannot open" : reason;
  }
}

}  // namespace

void PrintFailure(std::FILE* err, const std::string& path, const std::string& reason) {
  PrintLine(err, "vornak-repair: " + DisplayPath(path) + ": " + reason);
}

bool PrintOutcome(const std::string& path, const RepairOutcome& outcome, bool dry_run, bool verbose,
                  std::FILE* out, std::FILE* err) {
  const std::string shown = DisplayPath(path);
  switch (outcome.status) {
    case RepairStatus::kRepaired:
      PrintLine(out, *(dry_run ? DryRunLine(outcome, shown) : ReportLine(outcome, shown)));
      return true;
    case RepairStatus::kNothingFound:
      if (verbose)
        PrintLine(out, "No " + std::string(kLabelPattern) + " label within reach in " + shown);
      return true;
    case RepairStatus::kOpenFailed:
    case RepairStatus::kNotRegularFile:
    case RepairStatus::kReadFailed:
    case RepairStatus::kWriteFailed:
      PrintFailure(err, path, Reason(outcome));
      return false;
  }
  return false;
}

}  // namespace vornak::cli
