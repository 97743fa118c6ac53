// Standard output and standard error as scripts rely on them: the same
// bytes on every system, and a failure to write either never passed over.
// On a Windows console, names show as they are: the program prints them in
// its code page (UTF-8, by its manifest), while a console shows bytes in an
// output code page of its own, so there they are handed over as UTF-16.
// Output redirected to a file or a pipe keeps its bytes.
#pragma once

#include <cstdio>
#include <string_view>

namespace vornak::cli {

// Binary on Windows (lines end in "\n" there as well) and unbuffered: the
// report's own line output does the gathering. True when standard output
// is a terminal, where a person reads each line as it comes.
bool PrepareStandardStreams();

// Whether standard error is a terminal (a console), where a person watches.
bool ErrorIsTerminal();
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

// Writes `text` to `stream` if that is a Windows console, and says whether
// it was; false elsewhere, and the caller writes the bytes as ever.
bool WriteToConsole(std::FILE* stream, std::string_view text);

}  // namespace vornak::cli
