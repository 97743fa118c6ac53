// What a person at a terminal sees while a long capture is read whole for
// its digest (--digest): one line on standard error, redrawn in place as
// the percentage grows and wiped when the read ends, so the lines of the
// run stand as they would without it.
#pragma once

#include <string>

#include "engine/whole_digest.h"

namespace vornak::cli {

// Files smaller than this are read in well under a second: no line.
inline constexpr std::int64_t kShownDigestFrom = std::int64_t{64} << 20;

// The line for the file at `path`, named as the report names it; nothing
// where standard error is no terminal.
DigestProgress DigestProgressLine(const std::string& path);

}  // namespace vornak::cli
