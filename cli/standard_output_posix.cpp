#include <unistd.h>

#include "cli/standard_output.h"

namespace vornak::cli {

bool PrepareStandardStreams() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return ::isatty(STDOUT_FILENO) != 0;
}

}  // namespace vornak::cli
