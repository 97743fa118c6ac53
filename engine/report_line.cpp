#include "engine/report_line.h"

#include "engine/label_scan.h"

namespace vornak {

namespace {

std::string CountedLine(const char* verb, const RepairOutcome& outcome, std::string_view path) {
  return std::string(verb) + " " + std::to_string(outcome.labels_rewritten) + " " + LabelChange() +
         " in " + std::string(path);
}

}  // namespace

std::string LabelChange() { return std::string(kLabelPattern) + "->" + kReplacementLabel; }

std::optional<std::string> ReportLine(const RepairOutcome& outcome, std::string_view path) {
  switch (outcome.status) {
    case RepairStatus::kRepaired:
      return CountedLine("Updated", outcome, path);
    case RepairStatus::kWriteFailed:
    case RepairStatus::kFlushFailed:
      // The count leads and the path comes last, so a row cut off at the
      // list's edge still says what happened.
      return CountedLine("Failed after", outcome, path);
    case RepairStatus::kReadFailed:
    case RepairStatus::kEndsBeforeItsSize:
      // Silent like a file that cannot be opened, unless labels changed.
      if (outcome.labels_rewritten > 0) return CountedLine("Failed after", outcome, path);
      break;
    case RepairStatus::kNothingFound:
    case RepairStatus::kOpenFailed:
    case RepairStatus::kInUse:
    case RepairStatus::kNotRegularFile:
    case RepairStatus::kChanged:
    case RepairStatus::kChangedInRepair:
    case RepairStatus::kThroughLink:
    case RepairStatus::kFolderChanged:
    case RepairStatus::kNotDiskFile:
    case RepairStatus::kPseudoFile:
    case RepairStatus::kNoSafeReopen:
    case RepairStatus::kRecordRefused:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> DryRunLine(const RepairOutcome& outcome, std::string_view path) {
  if (outcome.status != RepairStatus::kRepaired) return std::nullopt;
  return CountedLine("Would update", outcome, path);
}

}  // namespace vornak
