// The real system menu: on Windows Alt+Space opens it natively.
#include "framework/menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

int CMenu::GetMenuString(int position, CString& text) const {
  char buffer[256] = "";
  const int length = ::GetMenuString(m_hMenu, static_cast<UINT>(position), buffer, sizeof buffer,
                                     MF_BYPOSITION);
  text = CString(buffer);
  return length;
}
