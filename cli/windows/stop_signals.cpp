#include "cli/stop_signals.h"

#include <windows.h>

#include <csignal>

namespace vornak::cli {

namespace {

// Called on a thread of its own for every console event, not only Ctrl-C.
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      NoteStopSignal(SIGINT);
      return TRUE;
    case CTRL_BREAK_EVENT:
      NoteStopSignal(SIGBREAK);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      NoteStopSignal(SIGTERM);
      // Windows ends the process once this returns. Meanwhile the batch
      // finishes the file in hand, prints every line owed and exits, which
      // ends this thread too, within the time Windows gives (5 seconds for
      // a closed console, more at logoff and shutdown).
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

// What Windows' own handler ends a console program with for every console
// event (cmd.exe shows -1073741510), so a script tells a stopped run the
// same way whichever program it ran.
int DieOfStopSignal() { return static_cast<int>(0xC000013AL); }  // STATUS_CONTROL_C_EXIT

}  // namespace vornak::cli
