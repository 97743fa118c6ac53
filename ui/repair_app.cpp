/*
 * Takes the program from its command line to its exit code. InitInstance either prints help, the
 * version or an option error, or opens the repair dialog with the named files and blocks until it
 * closes. It returns FALSE on every path, so no main message loop follows, and ExitInstance hands
 * back m_exitCode: 0 normally, 2 after a bad option, 1 when Explorer's selection could not be
 * received.
 */
#include "ui/repair_app.h"

#include <string>

#include "build_settings.h"
#include "ui/repair_command_line.h"
#include "ui/repair_dialog.h"

namespace {

// `name` is the program's own (vornak, Vornak on Windows).
std::string Usage(const std::string& name) {
  return "Usage: " + name +
         " [OPTION]... [FILE|FOLDER]...\n"
         "Opens Vornak's repair dialog with each FILE, and the AVI files below each\n"
         "FOLDER (*.avi, any case), queued as if chosen with \"Select AVI's\".\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "      --         take every argument after it as a file, even one that\n"
         "                   begins with a dash\n"
         "\n"
         "For terminals and scripts: vornak-repair --help\n";
}

std::string Version(const std::string& name) {
  // The version macros must be string literals, as they are joined to their neighbours at compile
  // time.
  return name + " " VORNAK_VERSION "\n" VORNAK_VERSION_NOTICE;
}

}  // namespace

// Routes the help command to the framework's handler, which the F1 key relies on.
BEGIN_MESSAGE_MAP(CRepairApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CRepairApp theApp;

BOOL CRepairApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  CRepairCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  switch (cmdInfo.m_action) {
    case CRepairCommandLineInfo::Action::kHelp:
      fw::ShowCommandLineText(Usage(m_pszAppName), false);
      return FALSE;
    case CRepairCommandLineInfo::Action::kVersion:
      fw::ShowCommandLineText(Version(m_pszAppName), false);
      return FALSE;
    case CRepairCommandLineInfo::Action::kUsageError:
      fw::ShowCommandLineText(std::string(m_pszAppName) + ": unrecognized option '" +
                                  cmdInfo.m_badOption + "'\nTry '" + m_pszAppName +
                                  " --help' for more information.\n",
                              true);
      m_exitCode = 2;
      return FALSE;
    case CRepairCommandLineInfo::Action::kRun:
      break;
  }

  // Explorer's "Repair with Vornak": the selection comes by a drop on the
  // program's server, in place of a command line.
  if (cmdInfo.m_bRunEmbedded && !AfxReceiveVerbSelection(VORNAK_VERB_CLSID, cmdInfo.m_files)) {
    m_exitCode = 1;
    return FALSE;
  }

  CRepairDialog dlg;
  // Set before DoModal, because OnInitDialog looks at this list to decide whether to post the
  // message that queues the files.
  dlg.m_filesToQueue = cmdInfo.m_files;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  // The dialog is closed: returning FALSE ends the program.
  return FALSE;
}

int CRepairApp::ExitInstance() { return m_exitCode; }
