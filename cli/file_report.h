// What vornak-repair prints for one file: report lines on standard output,
// failures on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "engine/avi_folder.h"
#include "engine/file_repair.h"

namespace vornak::cli {

// Prints the outcome of one file; returns false when the file failed.
bool PrintOutcome(const std::string& path, const RepairOutcome& outcome, bool dry_run, bool verbose,
                  std::FILE* out, std::FILE* err);

// An entry a folder walk could not look at, on `err`.
void PrintWalkProblem(std::FILE* err, const WalkProblem& problem);

// "vornak-repair: PATH: reason" on `err`.
void PrintFailure(std::FILE* err, const std::string& path, const std::string& reason);

}  // namespace vornak::cli
