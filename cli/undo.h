// --undo LOG: the changes a change log records put back, newest first.
#pragma once

#include <functional>

#include "cli/file_report.h"
#include "cli/options.h"

namespace vornak::cli {

// True when the log could be read and every file it names was handled;
// `stopped` is asked before each file.
bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped);

}  // namespace vornak::cli
