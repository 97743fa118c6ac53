// Inside the Win32 backend: the whole text of a list box row that is cut
// off at the list's right edge, in a tooltip laid over the row while the
// mouse is on it (the Qt backend's list boxes do the same).
#pragma once

#include "framework/win_defs.h"

namespace fw {

// Gives `list` its row tips; they go when the list does.
void AddRowTips(HWND list);
// The same for every list box of `dialog`.
void AddRowTipsToListBoxes(HWND dialog);

}  // namespace fw
