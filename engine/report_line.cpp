#include "report_line.h"

namespace vornak {

std::optional<std::string> ReportLine(const RepairOutcome& outcome,
                                      std::string_view path) {
  const std::string count = std::to_string(outcome.labels_rewritten);
  switch (outcome.status) {
    case RepairStatus::kRepaired:
      return "Updated " + count + " DVSD->dvsd in " + std::string(path);
    case RepairStatus::kWriteFailed:
      return "Could not fully update " + std::string(path) + ": only " + count +
             " DVSD->dvsd written";
    case RepairStatus::kNothingFound:
    case RepairStatus::kOpenFailed:
    case RepairStatus::kNotRegularFile:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> DryRunLine(const RepairOutcome& outcome, std::string_view path) {
  if (outcome.status != RepairStatus::kRepaired) return std::nullopt;
  return "Would update " + std::to_string(outcome.labels_rewritten) + " DVSD->dvsd in " +
         std::string(path);
}

}  // namespace vornak
