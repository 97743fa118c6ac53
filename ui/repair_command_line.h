// Vornak's command line: the files named, as a file manager's "Open with"
// hands them over (queued as if chosen in the file dialog), and the few
// options every program answers.
#pragma once

#include <string>
#include <vector>

#include "framework/framework.h"

class CRepairCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;

  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action m_action = Action::kRun;
  std::string m_badOption;  // as typed, for a usage error
  std::vector<CString> m_files;
};
