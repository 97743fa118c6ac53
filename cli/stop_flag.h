// The one flag a signal handler (or, on Windows, the console's control
// thread) may set: the stop signal received, for the batch to see between
// files.
#pragma once

namespace vornak::cli {

extern "C" void NoteStopSignal(int signal);

}  // namespace vornak::cli
