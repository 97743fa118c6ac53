// A dry run of the repair: the file is opened read-only and nothing is
// written, yet the count and the labels are exactly those a real repair
// would rewrite. After a rewrite the real scan steps back over bytes it has
// just changed, so the dry run shows it those bytes in their new form.
#pragma once

#include <string>

#include "engine/file_repair.h"

namespace vornak {

// kRepaired here means "would be repaired", with the count a repair would
// report; kWriteFailed does not occur.
RepairOutcome CheckLabelsInFile(const std::string& path);

}  // namespace vornak
