/*
 * Passes a ShellExecute call with UTF-8 strings on to the wide one.
 */
#include <string>

#include "framework/win_defs.h"
#include "names/utf16.h"

HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show) {
  const auto wide = [](const char* text) {
    return text == nullptr ? std::wstring() : vornak::Utf16(text);
  };
  const std::wstring w_operation = wide(operation), w_file = wide(file),
                     w_parameters = wide(parameters), w_directory = wide(directory);
  // The wide strings lose the difference between null and empty, so the original pointers are
  // tested: a null operation must stay null to mean the default verb.
  return ShellExecuteW(hwnd, operation == nullptr ? nullptr : w_operation.c_str(), w_file.c_str(),
                       parameters == nullptr ? nullptr : w_parameters.c_str(),
                       directory == nullptr ? nullptr : w_directory.c_str(), show);
}
