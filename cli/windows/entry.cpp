// The arguments as Windows holds them, in UTF-16: the narrow ones would
// have passed through the ANSI code page, where a name outside it becomes
// '?' or a look-alike of another file's name.
#include "cli/main.h"
#include "names/utf16.h"

int wmain(int argc, wchar_t** argv) {
  vornak::Utf8Arguments arguments(argc, argv);
  return vornak::cli::Main(arguments.argc(), arguments.argv());
}
