// The real list box: its LBS_SORT style does the sorting, so the order is
// the system's own. Rows go in and come out as UTF-16: through the ANSI
// messages a legacy code page would garble a path it cannot hold.
#include "framework/list_box.h"

#include <string>

#include "names/utf16.h"

int CListBox::AddString(LPCTSTR lpszItem) {
  const std::wstring row = vornak::Utf16(lpszItem);
  return static_cast<int>(
      ::SendMessageW(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str())));
}

int CListBox::GetCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
}

int CListBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CListBox::GetText(int nIndex, CString& rString) const {
  const auto length = ::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0);
  if (length == LB_ERR) {
    rString.Empty();
    return LB_ERR;
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
  rString = CString(vornak::Utf8(text));
  return copied == LB_ERR ? LB_ERR : rString.GetLength();
}

void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }

int CListBox::GetTopIndex() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0));
}

int CListBox::SetTopIndex(int nIndex) {
  return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
