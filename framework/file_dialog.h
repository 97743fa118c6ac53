// CFileDialog: the system's file-open dialog. With OFN_ALLOWMULTISELECT the
// result is the directory followed by the chosen names, each ended by a NUL,
// then one more NUL; a single choice is just its full path.
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/win_defs.h"

class CWnd;

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY, LPCTSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

  // IDOK when files were chosen, IDCANCEL otherwise.
  INT_PTR DoModal();
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;
  // Windows: the system's current open dialog where it has one (Vista and
  // later), else the classic one; FALSE asks for the classic one.
  BOOL m_bVistaStyle;

 private:
  // What the system's own dialog wants in m_ofn besides the shared fields.
  void FillSystemFields();
  // The dialog keeps the whole result itself, so a selection longer than
  // m_ofn's buffer is still walked in full; the buffer gets what fits.
  void StoreResult(const std::string& result);

  std::string filter_;
  std::string default_extension_;
  std::string initial_name_;
  CWnd* parent_;
  std::string result_;
  std::string own_buffer_;
};
