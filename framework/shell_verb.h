// Explorer's verb for AVI files and folders. Windows starts the program as
// the local COM server of the verb's drop target (with "-Embedding"), and
// Explorer drops the whole selection on it: one process for any number of
// items, for every user of the machine, and nothing registered per user.
#pragma once

#include <vector>

#include "framework/cstring.h"
#include "framework/win_defs.h"

// Serves the drop target of class `pszClsid` ("{...}") until Explorer has
// dropped its selection on it, and puts the items dropped, as full paths,
// in `names`. FALSE when nothing came: the class could not be served, or
// no drop came within half a minute (a server started by hand). Linux has
// no such route: always FALSE there.
BOOL AfxReceiveVerbSelection(const char* pszClsid, std::vector<CString>& names);

namespace fw {
// True when a flag of the command line (without its mark) is the one the
// system starts a COM server with ("Embedding", any case); never on Linux,
// where it stays the user's.
bool IsComServerFlag(const char* flag);
}  // namespace fw
