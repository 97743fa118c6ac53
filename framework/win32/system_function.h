// Inside the Win32 backend: a function that newer Windows versions brought,
// looked up by name in a system DLL the program has loaded rather than
// imported, so that the program still starts on XP.
#pragma once

#include <windows.h>

namespace fw {

// Null where `dll` is not loaded or has no function `name`.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = GetModuleHandleW(dll);
  return module == nullptr ? nullptr
                           : reinterpret_cast<Function>(
                                 reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace fw
