// The program's entry point: the framework starts the application object
// with the arguments as Windows holds them, in UTF-16, passed on in UTF-8.
// (The narrow ones would have passed through the ANSI code page, where a
// name outside it becomes '?' or a look-alike of another file's name.)
#include <string>
#include <vector>

#include "engine/utf16.h"
#include "framework/win_app.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(vornak::Utf8(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return fw::RunApplication(argc, pointers.data());
}
