// The label patcher: one bounded scan-and-rewrite step over an open stream.
#pragma once

#include <cstdio>

namespace vornak {

inline constexpr char kLabelPattern[] = "DVSD";
inline constexpr char kReplacementLabel[] = "dvsd";

// One step compares at most this many bytes before it gives up on the file.
inline constexpr int kLabelScanWindow = 1024;
// After a rewrite the scan resumes this many bytes before the end of the
// label, so a label that the matcher passed over just in front of it (an
// extra 'D', say) still gets a chance.
inline constexpr int kRescanStepBack = 10;

// The result of one PatchNextLabel step. 0 and 1 keep their classic meaning.
enum PatchStep : int {
  kLabelRewritten = 0,   // a label was rewritten and reached the file
  kNoLabelFound = 1,     // end of file, or the window was used up
  kLabelWriteFailed = 2  // a seek, write or flush failed; stop patching
};

// Scans forward from the stream's position for `pattern` and overwrites the
// first complete match with `replacement` (same length). On kLabelRewritten
// the stream is left where the next step should start. Writes one '.' to
// `progress` per rewritten label; pass nullptr for none.
int PatchNextLabel(std::FILE* stream, const char* pattern,
                   const char* replacement, std::FILE* progress = stdout);

}  // namespace vornak
