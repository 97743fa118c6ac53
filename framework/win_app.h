// CWinApp: the one application object. The framework's entry point runs
// its InitInstance; when that returns FALSE the process ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/cmd_target.h"
#include "framework/win_defs.h"

class CWnd;
class CWinApp;

// The arguments of the command line, as ParseCommandLine hands them over:
// a flag (starting with '-', or '/' on Windows) without its mark, any
// other argument as it is.
class CCommandLineInfo {
 public:
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

  // Started by the system as a COM server ("-Embedding"), not by a user;
  // the flag is taken before ParseParam sees it, where the system has it.
  BOOL m_bRunEmbedded = FALSE;
};

namespace fw {
int RunApplication(int argc, char** argv);
// Gives the application object its title and its command line (the
// arguments after the program's name); RunApplication does it first.
void InitApplication(CWinApp& app, const char* executable, std::vector<std::string> arguments = {});
// What RunApplication does once the system side is ready, on both systems:
// initialises the application object and runs its instance.
int StartApplication(const char* executable, int argc, char** argv);
// The icon `window` shows at the size asked for: on Windows the image the
// icon's resource holds for a large or small icon at the window's DPI,
// rather than another size stretched; the same icon on Linux, where the
// desktop picks a size itself.
HICON IconAtSize(HICON icon, BOOL big, HWND window);
// What a program says about its command line (its help, its version, a
// usage error): on Linux on standard output, or standard error when
// `error`, as terminals expect; on Windows, where a windowed program has no
// console, in a message box.
void ShowCommandLineText(const std::string& text, bool error);
}  // namespace fw

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();

  // Icon `nIDResource` of the resources; loaded once and kept for the life
  // of the application, like a shared icon on Windows.
  HICON LoadIcon(UINT nIDResource);

  // Hands each argument of the program's command line to `rCmdInfo`.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);

  CWnd* m_pMainWnd = nullptr;
  LPCTSTR m_pszAppName = nullptr;  // the title of message boxes

  // What the system behind the application keeps of it; each backend
  // defines it, and makes it when first needed.
  struct SystemState;
  SystemState& System();

 protected:
  // Classic start-up calls that have nothing to do on this system.
  void Enable3dControlsStatic() {}

  // F1: asks the help engine for the help file named like the program,
  // at the topic of the dialog on top (0x20000 plus its template number).
  afx_msg void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  friend void fw::InitApplication(CWinApp& app, const char* executable,
                                  std::vector<std::string> arguments);

  std::string title_;
  std::vector<std::string> arguments_;
  // Shared: it frees what it holds without its type complete here, so the
  // object's life is the same code on both systems.
  std::shared_ptr<SystemState> system_;
};

CWinApp* AfxGetApp();
void AfxEnableControlContainer();
