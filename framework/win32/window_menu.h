// The window menu (the system menu, with the program's own entries) at the
// keys and the click that open a context menu: Shift+F10, the Menu key, and
// a right-click on the dialog's background or a label. Only Alt+Space and
// the title bar open it on Windows by themselves; the Linux side opens it
// at the same places.
#pragma once

#include <windows.h>

namespace fw {

// For a WM_CONTEXTMENU that reached `dialog`; true when the menu was shown
// (and the command chosen, if any, sent as WM_SYSCOMMAND).
bool ShowWindowMenuFor(HWND dialog, LPARAM at);

}  // namespace fw
