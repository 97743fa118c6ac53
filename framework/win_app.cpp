// What the application object does whatever backs it.
#include "framework/win_app.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/cstring.h"
#include "framework/shell_verb.h"
#include "names/path_rules.h"

namespace {
// The application object registers itself as it is constructed, before
// main() runs, as the one instance the framework serves.
CWinApp* the_app = nullptr;
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName != nullptr) title_ = lpszAppName;
  m_pszAppName = title_.c_str();
  the_app = this;
}

CWinApp::~CWinApp() {
  if (the_app == this) the_app = nullptr;
}

CWinApp* AfxGetApp() { return the_app; }

namespace fw {

// Without a name of its own the title is string 0xE000 of the resources,
// else the executable's name without its folder and extension.
void InitApplication(CWinApp& app, const char* executable, std::vector<std::string> arguments) {
  constexpr UINT kAppTitleString = 0xE000;
  app.arguments_ = std::move(arguments);
  if (!app.title_.empty()) return;
  CString title;
  if (title.LoadString(kAppTitleString)) {
    app.title_ = title.str();
  } else {
    std::string name = executable;
    name.erase(0, vornak::NameStart(name));
    app.title_ = name.substr(0, name.rfind('.'));
  }
  app.m_pszAppName = app.title_.c_str();
}

int StartApplication(const char* executable, int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  InitApplication(*app, executable,
                  std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  return app->InitInstance() ? app->Run() : app->ExitInstance();
}

}  // namespace fw

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

// Dialogs here host no ActiveX controls; there is nothing to prepare.
void AfxEnableControlContainer() {}

// The classic class parses nothing itself; a program's subclass does.
void CCommandLineInfo::ParseParam(const TCHAR*, BOOL, BOOL) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // "--" ends the flags, as in every command-line tool: a file named
  // "-x.avi" can still be given after it.
  bool options = true;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string& argument = arguments_[i];
    if (options && argument == "--") {
      options = false;
      continue;
    }
    const bool flag = options && argument.size() > 1 && vornak::StartsAFlag(argument[0]);
    if (flag && fw::IsComServerFlag(argument.c_str() + 1)) {
      rCmdInfo.m_bRunEmbedded = TRUE;
      continue;
    }
    rCmdInfo.ParseParam(argument.c_str() + (flag ? 1 : 0), flag, i + 1 == arguments_.size());
  }
}
