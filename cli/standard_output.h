// Standard output as scripts rely on it: the same bytes on every system,
// buffered for speed, and a failure to write it never passed over.
#pragma once

#include <cstdio>

namespace vornak::cli {

// Binary on Windows, standard error too (lines end in "\n" there as
// well); standard output line-buffered when a person watches it on a
// terminal, fully buffered otherwise.
void PrepareStandardOutput();

// True once something written could not be handed on.
bool StandardOutputFailed();

// Flushes standard output; false, with the reason on standard error, when
// that or any earlier write failed.
bool FinishStandardOutput();

}  // namespace vornak::cli
