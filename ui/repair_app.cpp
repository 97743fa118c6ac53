#include "ui/repair_app.h"

#include "ui/repair_command_line.h"
#include "ui/repair_dialog.h"

BEGIN_MESSAGE_MAP(CRepairApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CRepairApp theApp;

BOOL CRepairApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CRepairCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  CRepairDialog dlg;
  dlg.m_filesToQueue = cmdInfo.m_files;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  // The dialog is closed: returning FALSE ends the program.
  return FALSE;
}
