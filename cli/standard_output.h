// Standard output and standard error as scripts rely on them: the same
// bytes on every system, and a failure to write either never passed over.
#pragma once

#include <cstdio>

namespace vornak::cli {

// Binary on Windows (lines end in "\n" there as well) and unbuffered: the
// report's own line output does the gathering. True when standard output
// is a terminal, where a person reads each line as it comes.
bool PrepareStandardStreams();

// Closes standard output, as the GNU tools do at exit, so a failure that
// shows only then is not missed; true when that, every earlier write to it
// (`output_error` is the errno of the first that failed, or 0) and every
// write to standard error succeeded. The reason of a failure goes to
// standard error.
bool CloseStandardStreams(int output_error);

// The errno of a write to a standard stream that just failed. On Windows a
// pipe whose reader has gone reads EPIPE ("Broken pipe"), which the runtime
// leaves as EINVAL.
int LastWriteError();

}  // namespace vornak::cli
