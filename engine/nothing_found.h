// Why a scan found no label to rewrite, for a user who asks (-v): looked
// for only then, so a run that does not ask reads nothing more.
#pragma once

#include <cstdint>

#include "engine/label_file.h"

namespace vornak {

struct NothingFound {
  enum class Kind {
    kUnknown,           // not asked, or none of the others
    kLowerCaseAlready,  // the same scan reaches "dvsd" labels: repaired before
    kNotAnAvi,          // it does not begin as a RIFF AVI file
    kBeyondTheScan      // a "DVSD" lies in its AVI headers, past the scan's reach
  };
  Kind kind = Kind::kUnknown;
  std::int64_t offset = -1;  // kBeyondTheScan: where the first such "DVSD" lies
};

// Looks at an open file whose scan found no "DVSD" label. The file stays
// open and unchanged.
NothingFound ExplainNothingFound(LabelFile& file);

}  // namespace vornak
