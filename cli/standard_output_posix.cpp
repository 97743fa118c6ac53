/*
 * Unbuffers stdout, which must happen before anything is written to it.
 */
#include <unistd.h>

#include <cerrno>

#include "cli/standard_output.h"

namespace vornak::cli {

bool PrepareStandardStreams() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return ::isatty(STDOUT_FILENO) != 0;
}

// Never 0, which callers would take for success.
int LastWriteError() { return errno != 0 ? errno : EIO; }

}  // namespace vornak::cli
