// Paths as vornak-repair prints them: so that each reads back into a
// shell as exactly the one file it names, and no name can forge a line or
// steer a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vornak::cli {

// As GNU coreutils' shell-escape quoting does: a path with control bytes
// (C0, DEL, C1 raw or in UTF-8) or bytes that are no character of the
// locale (not valid UTF-8 where `utf8` says the locale reads UTF-8, else
// any byte past ASCII) comes back in $'...' with escapes; on POSIX systems
// one holding a character the shell treats specially comes back in '...';
// any other path comes back unchanged. Windows paths keep their
// backslashes unquoted: no POSIX shell reads them there.
std::string DisplayPath(std::string_view path, bool utf8);

// Characters a POSIX shell would act on; '#' and '~' only where a word
// starts. None on Windows.
bool IsShellSpecial(char c, bool first);

// True when the user's locale reads UTF-8 (always on Windows, whose names
// the program holds in UTF-8 and shows as UTF-16).
bool LocaleReadsUtf8();

}  // namespace vornak::cli
