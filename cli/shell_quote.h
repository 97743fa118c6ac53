// Paths as vornak-repair prints them: exactly as given, unless they hold
// control bytes, which would let a name forge a line or steer a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vornak::cli {

// A path with control bytes comes back in the shell's $'...' quoting (as
// GNU coreutils print such names), so it stays on one line and pastes back
// into a shell; any other path comes back unchanged, backslashes included.
std::string DisplayPath(std::string_view path);

}  // namespace vornak::cli
