// The application object: runs the main dialog, then lets the process end.
#pragma once

#include "framework/framework.h"

class CRepairApp : public CWinApp {
 public:
  CRepairApp() = default;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CRepairApp theApp;
