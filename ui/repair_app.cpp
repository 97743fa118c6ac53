#include "ui/repair_app.h"

#include "ui/repair_dialog.h"

BEGIN_MESSAGE_MAP(CRepairApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CRepairApp theApp;

BOOL CRepairApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CRepairDialog dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  // The dialog is closed: returning FALSE ends the program.
  return FALSE;
}
