// The About box, opened from the main dialog's system menu.
#pragma once

#include "framework/framework.h"
#include "resource.h"

class CAboutDialog : public CDialog {
 public:
  CAboutDialog() : CDialog(IDD) {}
  enum { IDD = IDD_ABOUT_DIALOG };
};
