// Interruption of a batch: a stop signal is only noted, so the file being
// repaired is finished and every report line owed is written before exit.
#pragma once

namespace vornak::cli {

// Notes SIGINT, SIGTERM and SIGHUP instead of dying of them; ignores
// SIGPIPE, so a closed output pipe shows as a write error.
void CatchStopSignals();

// The stop signal received so far, or 0.
int StopSignal();

}  // namespace vornak::cli
