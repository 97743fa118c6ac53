#include "cli/console_output.h"

namespace vornak::cli {

// A POSIX terminal takes the bytes as they are.
bool WriteToConsole(std::FILE*, std::string_view) { return false; }

}  // namespace vornak::cli
