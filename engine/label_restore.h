// The undo of a logged repair: the bytes it replaced are put back, but only
// in the very file it changed (the same identity and size), and only while
// every one of them still reads as the repair wrote it. Anything else
// leaves the file as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak {

struct ByteChange {
  std::int64_t offset = 0;
  std::string before;  // what the repair found there
  std::string after;   // what it wrote
};

struct RestoreRequest {
  FileIdentity identity;
  std::int64_t size = 0;
  std::vector<ByteChange> changes;
};

// kRepaired: every change was put back (labels_rewritten counts them);
// kNothingFound: every place already reads as before the repair;
// kNotTheFileLogged, kChangedSinceLogged: left alone; the rest as for a
// repair. With `predict`, nothing is opened for writing or written.
RepairOutcome RestoreLabels(const std::string& path, const RestoreRequest& request,
                            const RepairOptions& options, bool predict);

}  // namespace vornak
