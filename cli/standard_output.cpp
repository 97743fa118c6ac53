/*
 * Sets stdout's buffering before output starts and, at the end, flushes it and reports a failed
 * write on stderr.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vornak::cli {

void PrepareStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (_isatty(_fileno(stdout))) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#else
  // setvbuf must come before the first output to the stream.
  if (::isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#endif
}

bool StandardOutputFailed() { return std::ferror(stdout) != 0; }

bool FinishStandardOutput() {
  // After an earlier failure the flush fails again and so gives the reason.
  errno = 0;
  // The error flag is sticky, so an earlier failed write counts even when this flush succeeds.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "vornak-repair: write error: %s\n",
               errno != 0 ? std::strerror(errno) : "standard output");
  return false;
}

}  // namespace vornak::cli
