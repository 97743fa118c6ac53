// The one line every front end prints for a file, so they all say the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_repair.h"

namespace vornak {

// "Updated N DVSD->dvsd in PATH" for a repaired file; a line saying that
// the file could not be fully updated after a failed write; nothing for a
// file that was skipped or held no label within reach.
std::optional<std::string> ReportLine(const RepairOutcome& outcome,
                                      std::string_view path);

// "Would update N DVSD->dvsd in PATH" for a dry run that found labels.
std::optional<std::string> DryRunLine(const RepairOutcome& outcome, std::string_view path);

}  // namespace vornak
