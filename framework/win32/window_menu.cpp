#include "framework/win32/window_menu.h"

#include <windowsx.h>

namespace fw {

namespace {

// A right-click on a list or a button is theirs; on the background or a
// label it is the dialog's.
bool OnDialogBackground(HWND dialog, POINT screen) {
  POINT client = screen;
  ScreenToClient(dialog, &client);
  const HWND child =
      ChildWindowFromPointEx(dialog, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (child == nullptr || child == dialog) return true;
  wchar_t name[16];
  return GetClassNameW(child, name, 16) > 0 && lstrcmpiW(name, L"Static") == 0;
}

}  // namespace

bool ShowWindowMenuFor(HWND dialog, LPARAM at) {
  POINT where{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (at == -1) {
    // From the keyboard: at the dialog's top left corner, as on Linux.
    where = POINT{0, 0};
    ClientToScreen(dialog, &where);
  } else if (!OnDialogBackground(dialog, where)) {
    return false;
  }
  const HMENU menu = GetSystemMenu(dialog, FALSE);
  if (menu == nullptr) return false;
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, where.x,
                     where.y, 0, dialog, nullptr));
  if (command != 0) PostMessageW(dialog, WM_SYSCOMMAND, command, 0);
  return true;
}

}  // namespace fw
