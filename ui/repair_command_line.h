// The files named on Vornak's command line, as a file manager's "Open
// with" hands them over; they are queued as if chosen in the file dialog.
#pragma once

#include <vector>

#include "framework/framework.h"

class CRepairCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override {
    (void)bLast;
    if (!bFlag) m_files.push_back(CString(pszParam));  // the program has no options
  }

  std::vector<CString> m_files;
};
