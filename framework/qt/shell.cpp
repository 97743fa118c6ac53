#include <cstdint>

#include "framework/qt/system_services.h"
#include "framework/win_app.h"
#include "framework/win_defs.h"

namespace {
// As on Windows: a value above 32 means success, 2 that nothing opened it.
constexpr std::intptr_t kShellSucceeded = 42;
constexpr std::intptr_t kShellFileNotFound = 2;
}  // namespace

HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR, LPCTSTR, int) {
  CWinApp* app = AfxGetApp();
  const bool opened = app != nullptr && lpFile != nullptr &&
                      fw::SystemServicesOf(*app).OpenDocument(
                          lpOperation != nullptr ? lpOperation : "open", lpFile);
  return reinterpret_cast<HINSTANCE>(opened ? kShellSucceeded : kShellFileNotFound);
}
