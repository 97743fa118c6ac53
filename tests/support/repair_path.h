// A named file repaired or checked the way both programs reach one: opened
// by OpenRegularFile, then handed to the repair or the dry run.
#pragma once

#include <cstdio>
#include <string>

#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak::testing {

inline RepairOutcome RepairPath(const std::string& path, const RepairOptions& options = {}) {
  return RepairOpenedFile(OpenRegularFile(path.c_str()), options);
}

inline RepairOutcome RepairPath(const std::string& path, std::FILE* progress) {
  return RepairPath(path, RepairOptions{.progress = progress});
}

inline RepairOutcome CheckPath(DryRun& dry_run, const std::string& path) {
  return dry_run.Check(OpenRegularFile(path.c_str()));
}

}  // namespace vornak::testing
