// The real list box: its LBS_SORT style does the sorting, so the order is
// the system's own.
#include "framework/list_box.h"

#include <string>

int CListBox::AddString(LPCTSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::GetCount() const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0));
}

int CListBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CListBox::GetText(int nIndex, CString& rString) const {
  const auto length = ::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0);
  if (length == LB_ERR) {
    rString.Empty();
    return LB_ERR;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const auto copied = ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                    reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
  rString = CString(std::move(text));
  return static_cast<int>(copied);
}

void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
