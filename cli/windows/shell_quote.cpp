/*
 * Answers with constants here: no character is special, and UTF-8 is readable.
 */
#include "cli/shell_quote.h"

namespace vornak::cli {

bool IsShellSpecial(char, bool) { return false; }

bool LocaleReadsUtf8() { return true; }

}  // namespace vornak::cli
