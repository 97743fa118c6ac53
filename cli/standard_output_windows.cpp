/*
 * Puts both streams in binary mode, unbuffers stdout and returns whether stdout is a character
 * device.
 */
#include <fcntl.h>
#include <io.h>

#include "cli/standard_output.h"

namespace vornak::cli {

bool PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return _isatty(_fileno(stdout)) != 0;
}

}  // namespace vornak::cli
