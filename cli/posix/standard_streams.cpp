#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace vornak::cli {

bool PrepareStandardStreams() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return ::isatty(STDOUT_FILENO) != 0;
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

int LastWriteError() { return errno != 0 ? errno : EIO; }

// A POSIX terminal takes the bytes as they are.
bool WriteToConsole(std::FILE*, std::string_view) { return false; }

}  // namespace vornak::cli
