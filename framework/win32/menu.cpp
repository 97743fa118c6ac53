// The real system menu: on Windows Alt+Space opens it natively.
#include "framework/menu.h"

#include <string>

#include "names/utf16.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  // A separator, a bitmap or an owner-drawn item carries no text.
  const bool text =
      (nFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && lpszNewItem != nullptr;
  const std::wstring item = text ? vornak::Utf16(lpszNewItem) : std::wstring();
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, text ? item.c_str() : nullptr);
}
