#include "ui/repair_command_line.h"

void CRepairCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  (void)bLast;
  if (!bFlag) {
    m_files.push_back(CString(pszParam));
    return;
  }
  // The framework took the flag's first dash (or a Windows slash) away.
  const std::string flag = pszParam;
  if (m_action == Action::kUsageError) return;  // the first mistake is the one told
  if (flag == "-help" || flag == "h" || flag == "?") {
    m_action = Action::kHelp;
  } else if (flag == "-version") {
    if (m_action == Action::kRun) m_action = Action::kVersion;
  } else {
    m_action = Action::kUsageError;
    m_badOption = "-" + flag;
  }
}
