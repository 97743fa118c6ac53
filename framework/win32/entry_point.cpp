// The program's entry point: the framework starts the application object
// with the arguments as Windows holds them, in UTF-16, passed on in UTF-8.
// (The narrow ones would have passed through the ANSI code page, where a
// name outside it becomes '?' or a look-alike of another file's name.)
#include "framework/win_app.h"
#include "names/utf16.h"

int wmain(int argc, wchar_t** argv) {
  vornak::Utf8Arguments arguments(argc, argv);
  return fw::RunApplication(arguments.argc(), arguments.argv());
}
