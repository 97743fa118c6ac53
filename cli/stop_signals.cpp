#include "cli/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace vornak::cli {

namespace {

// A signal handler can reach nothing but a flag like this one.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void NoteStopSignal(int signal) { g_stop_signal = signal; }

}  // namespace

#ifdef _WIN32

void CatchStopSignals() {
  std::signal(SIGINT, NoteStopSignal);
  std::signal(SIGTERM, NoteStopSignal);
}

int DieOfStopSignal() { return 128 + g_stop_signal; }

#else

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write in progress simply goes on
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction inherited {};
    sigaction(signal, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

int DieOfStopSignal() {
  const int signal = g_stop_signal;
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  return 128 + signal;
}

#endif

int StopSignal() { return g_stop_signal; }

}  // namespace vornak::cli
