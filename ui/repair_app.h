// The application object: runs the main dialog, then lets the process end.
#pragma once

#include "framework/framework.h"

class CRepairApp : public CWinApp {
 public:
  CRepairApp() = default;

  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  int m_exitCode = 0;  // 2 after a usage error, as the command-line tools

  DECLARE_MESSAGE_MAP()
};

extern CRepairApp theApp;
