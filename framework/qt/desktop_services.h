// Inside the framework: the system's windows and services on a Qt desktop.
#pragma once

#include "framework/qt/system_services.h"

namespace fw {

class DesktopServices : public SystemServices {
 public:
  int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                     UINT type) override;
  bool ChooseFilesToOpen(const OpenFileRequest& request, std::vector<std::string>& chosen) override;
  bool OpenDocument(const std::string& verb, const std::string& target) override;
  // No desktop here has an engine for Windows help files: nothing shows.
  void ShowHelp(const std::string&, UINT) override {}
};

}  // namespace fw
