// CMenu: the dialog's system menu, as the dialogs extend it.
#pragma once

#include "framework/cstring.h"
#include "framework/win_defs.h"

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
};
