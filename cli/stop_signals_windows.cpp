/*
 * Registers the noting handler for SIGINT and SIGTERM, and computes a status from the noted
 * signal.
 */
#include <csignal>

#include "cli/stop_signals.h"
#include "cli/stop_flag.h"

namespace vornak::cli {

void CatchStopSignals() {
  std::signal(SIGINT, NoteStopSignal);
  std::signal(SIGTERM, NoteStopSignal);
}

int DieOfStopSignal() { return 128 + StopSignal(); }

}  // namespace vornak::cli
