#include "framework/shell_verb.h"

BOOL AfxReceiveVerbSelection(const char*, std::vector<CString>&) { return FALSE; }

namespace fw {
bool ServesShellVerbs() { return false; }
}  // namespace fw
