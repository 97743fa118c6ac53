// The SHA-256 of a whole file, as sha256sum gives it, for a checksum
// manifest of captures: before a repair, after it, or as an undo would leave
// them, with nothing written. One read from the start to the size the file
// was opened with serves every digest asked for, each reading the file with
// a label of its own at chosen places.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

// One way to read the file: with `label` (four bytes) at each of `places`,
// or as it is where there are none.
struct DigestedAs {
  std::vector<std::int64_t> places;
  const char* label = nullptr;
};

struct WholeDigests {
  std::vector<std::string> hex;  // one for each way asked, in lower-case hex
  int error = 0;                 // errno of a failed read (ENOMEM: no digest taken)
  bool ends_short = false;       // the reads ended before the size
};

// Told how far the read has come after each read, for a progress line,
// and told -1 once the read is over, however it ended.
using DigestProgress = std::function<void(std::int64_t read, std::int64_t size)>;

WholeDigests DigestWholeFile(LabelFile& file, const std::vector<DigestedAs>& ways,
                             const DigestProgress& progress = nullptr);

}  // namespace vornak
