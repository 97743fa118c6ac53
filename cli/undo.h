// --undo LOG: the changes a change log records put back, newest first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cli/file_report.h"
#include "cli/options.h"

namespace vornak::cli {

// True when the log could be read and every file it names was handled;
// `stopped` is asked before each file. `jobs_for` tells how many files to
// undo at a time for a file at a path, as for a repair (see main.cpp): the
// newest record's storage decides for the run.
bool UndoLoggedChanges(const Options& options, FileReport& report,
                       const std::function<bool()>& stopped,
                       const std::function<std::size_t(const std::string& path)>& jobs_for);

}  // namespace vornak::cli
