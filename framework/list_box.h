// CListBox: a list of text rows. A list box with LBS_SORT keeps its rows
// in case-insensitive order and accepts duplicates.
#pragma once

#include "framework/cstring.h"
#include "framework/wnd.h"

class CListBox : public CWnd {
 public:
  // Inserts at the sorted place, after equal rows (the program's lists
  // are all sorted); returns the row's index, or LB_ERR.
  int AddString(LPCTSTR lpszItem);
  int GetCount() const;
  int SetCurSel(int nSelect);
  int GetText(int nIndex, CString& rString) const;
  void ResetContent();
  // The first row shown, and scrolling so that row `nIndex` comes first
  // (as far as the rows below it allow).
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  // The height of a row, in pixels.
  int GetItemHeight(int nIndex) const;
};
