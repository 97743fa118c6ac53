// The system's own modal windows and services, behind one interface: the
// application object holds the Qt implementation, and a test puts in its
// own to answer them without a person.
#pragma once

#include <string>
#include <vector>

#include "framework/win_defs.h"

class CWnd;
class CWinApp;

namespace fw {

struct OpenFileRequest {
  CWnd* owner = nullptr;
  std::string title;              // empty: the system's caption
  std::string initial_directory;  // empty: the system's choice
  std::string filter_text;        // "Description|*.ext;*.ext2|...||"
  std::string default_extension;  // without the dot
  bool allow_multiple = false;
};

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  virtual int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                             UINT type) = 0;
  // The paths chosen in a file-open dialog; false when it was cancelled.
  virtual bool ChooseFilesToOpen(const OpenFileRequest& request,
                                 std::vector<std::string>& chosen) = 0;
  // Asks the desktop to perform `verb` on `target` (a URL).
  virtual bool OpenDocument(const std::string& verb, const std::string& target) = 0;
  // Asks the help engine for topic `context` of `help_file`.
  virtual void ShowHelp(const std::string& help_file, UINT context) = 0;
};

// The system's windows of the application `app`: the desktop's own, or
// what a test put in their place with SetSystemServices (nullptr goes back
// to the desktop's own).
SystemServices& SystemServicesOf(CWinApp& app);
void SetSystemServices(CWinApp& app, SystemServices* services);

}  // namespace fw
