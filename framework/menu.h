// CMenu: the dialog's system menu, as the dialogs extend it.
#pragma once

#include "framework/cstring.h"
#include "framework/win_defs.h"

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  int GetMenuItemCount() const;
  // The command of the item at `position`; 0 for a separator.
  UINT GetMenuItemID(int position) const;
  // The text of the item at `position`, with its '&' mnemonic marker.
  int GetMenuString(int position, CString& text) const;
};
