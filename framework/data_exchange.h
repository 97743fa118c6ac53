// CDataExchange: binds the controls of a dialog to the members that stand
// for them.
#pragma once

#include "framework/win_defs.h"

class CWnd;

class CDataExchange {
 public:
  // Binding controls reads nothing back, so the direction is not kept.
  CDataExchange(CWnd* pDlgWnd, BOOL /*bSaveAndValidate*/) : m_pDlgWnd(pDlgWnd) {}
  CWnd* m_pDlgWnd;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
