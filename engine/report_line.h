// The one line every front end prints for a file, so they all say the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/file_repair.h"

namespace vornak {

// "DVSD->dvsd", from the label constants.
std::string LabelChange();

// "Updated N DVSD->dvsd in PATH" for a repaired file; "Failed after N
// DVSD->dvsd in PATH" for a failed write, and for a failed read once labels
// were rewritten; nothing for a file that was skipped, held no label within
// reach, or could not be read before anything changed.
std::optional<std::string> ReportLine(const RepairOutcome& outcome, std::string_view path);

// "Would update N DVSD->dvsd in PATH" for a dry run that found labels.
std::optional<std::string> DryRunLine(const RepairOutcome& outcome, std::string_view path);

}  // namespace vornak
