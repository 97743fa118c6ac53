#include "cli/file_report.h"

#include <cstring>

#include "engine/report_line.h"

namespace vornak::cli {

namespace {

void PrintLine(std::FILE* to, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
}

std::string Reason(const RepairOutcome& outcome) {
  std::string reason = outcome.error != 0 ? std::strerror(outcome.error) : "";
  switch (outcome.status) {
    case RepairStatus::kNotRegularFile:
      return outcome.error != 0 ? reason : "not a regular file";
    case RepairStatus::kWriteFailed:
      return (reason.empty() ? std::string("write failed") : reason) + " (after " +
             std::to_string(outcome.labels_rewritten) + " DVSD->dvsd written)";
    default:
      return reason.empty() ? "cannot open" : reason;
  }
}

}  // namespace

bool PrintOutcome(const std::string& path, const RepairOutcome& outcome, bool dry_run,
                  bool verbose, std::FILE* out, std::FILE* err) {
  switch (outcome.status) {
    case RepairStatus::kRepaired:
      PrintLine(out, *(dry_run ? DryRunLine(outcome, path) : ReportLine(outcome, path)));
      return true;
    case RepairStatus::kNothingFound:
      if (verbose) PrintLine(out, "No DVSD label within reach in " + path);
      return true;
    case RepairStatus::kOpenFailed:
    case RepairStatus::kNotRegularFile:
    case RepairStatus::kWriteFailed:
      PrintLine(err, "vornak-repair: " + path + ": " + Reason(outcome));
      return false;
  }
  return false;
}

}  // namespace vornak::cli
