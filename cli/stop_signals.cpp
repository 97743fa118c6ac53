#include "cli/stop_signals.h"

#include <atomic>

namespace vornak::cli {

namespace {

// Lock-free, so a signal handler may set it and another thread may too.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

extern "C" void NoteStopSignal(int signal) { g_stop_signal.store(signal); }

int StopSignal() { return g_stop_signal.load(); }

}  // namespace vornak::cli
