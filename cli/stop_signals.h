// Interruption of a batch: a stop signal is only noted, so the file being
// repaired is finished and every report line owed is written before exit.
#pragma once

namespace vornak::cli {

// Notes SIGINT, SIGTERM and SIGHUP instead of dying of them, unless the
// program was started with them ignored (nohup), which stays so; ignores
// SIGPIPE, so a closed output pipe shows as a write error. On Windows the
// same for every console event: Ctrl-C (SIGINT), Ctrl-Break (SIGBREAK), a
// closed console window, logoff and shutdown (SIGTERM).
void CatchStopSignals();

// The stop signal received so far, or 0.
int StopSignal();

// Dies of the stop signal received, as the shell around it expects (a
// loop over files then stops too). On Windows, where a process cannot die
// of a signal, returns the status Windows ends a program with on a console
// event (STATUS_CONTROL_C_EXIT).
int DieOfStopSignal();

// What each system's handler (or, on Windows, the console's control
// thread) calls: it only notes the signal, for the batch to see between
// files.
extern "C" void NoteStopSignal(int signal);

}  // namespace vornak::cli
