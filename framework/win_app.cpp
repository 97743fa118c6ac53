// What the application object does whatever backs it.
#include "framework/win_app.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

// Dialogs here host no ActiveX controls; there is nothing to prepare.
void AfxEnableControlContainer() {}
