// The least a Windows program needs to show what Vornak.exe shows first:
// the main dialog's template with the disclaimer over it, straight on the
// system's API, with no framework and no C++ library in between. The
// start-up benchmark measures Vornak.exe against it.
#include <windows.h>

#include "resource.h"

namespace {

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      MessageBoxA(dialog, "This software fixes the incorrect labelling of DV AVI files.", "Vornak",
                  MB_OK);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return static_cast<int>(
      DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, DialogProcedure, 0));
}
