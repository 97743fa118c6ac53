// Paths as vornak-repair prints them: so that each reads back into a
// shell as exactly the one file it names, and no name can forge a line or
// steer a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vornak::cli {

// As GNU coreutils' shell-escape quoting does: a path with control bytes
// (C0, DEL, C1 raw or in UTF-8) comes back in $'...' with escapes; on
// POSIX systems one holding a character the shell treats specially comes
// back in '...'; any other path comes back unchanged. Windows paths keep
// their backslashes unquoted: no POSIX shell reads them there.
std::string DisplayPath(std::string_view path);

}  // namespace vornak::cli
