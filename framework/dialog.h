// CDialog: a modal dialog built from a dialog template of the resources.
#pragma once

#include <memory>

#include "framework/wnd.h"

namespace fw {
class Window;
}

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Builds the window, runs OnInitDialog, shows it and returns the value
  // given to EndDialog; -1 when the template cannot be loaded.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  BOOL OnCmdMsg(UINT id, UINT code) override;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 public:
  UINT m_nIDHelp;  // the template, which is also the dialog's help topic

 protected:
  CWnd* m_pParentWnd;

#ifndef _WIN32
 private:
  std::unique_ptr<fw::Window> window_;
  int result_ = -1;
  bool ended_ = false;
#endif
};

// Binds the controls of a dialog to the members that stand for them.
class CDataExchange {
 public:
  // Binding controls reads nothing back, so the direction is not kept.
  CDataExchange(CWnd* pDlgWnd, BOOL /*bSaveAndValidate*/) : m_pDlgWnd(pDlgWnd) {}
  CWnd* m_pDlgWnd;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
