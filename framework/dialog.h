// CDialog: a modal dialog built from a dialog template of the resources.
#pragma once

#include <memory>

#include "framework/data_exchange.h"
#include "framework/wnd.h"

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

 private:
  // What the system behind the dialog keeps of its modal run; each backend
  // defines it.
  struct ModalState;
  std::unique_ptr<ModalState> modal_;

  // Binds a control member to the dialog's control for the modal run.
  friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
};
