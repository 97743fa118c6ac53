// The label patcher: one bounded scan-and-rewrite step over an open C
// stream. No program calls it: it is the reference form of the scan, the
// classic step that the tests hold the positional repair to.
#pragma once

#include <cstdio>

#include "engine/label_scan.h"

namespace vornak {

// Scans forward from the stream's position for `pattern` and overwrites the
// first complete match with `replacement` (same length). Returns a ScanStep
// as int: 0 when a label was rewritten (the stream is then left where the
// next step should start), 1 when none was found, 2 or 3 when a write or a
// read failed. Writes one '.' to `progress` per rewritten label; pass
// nullptr for none.
int PatchNextLabel(std::FILE* stream, const char* pattern, const char* replacement,
                   std::FILE* progress = stdout);

}  // namespace vornak
