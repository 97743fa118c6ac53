/*
 * Answers no to both questions and leaves `names` as it was.
 */
#include "framework/shell_verb.h"

BOOL AfxReceiveVerbSelection(const char*, std::vector<CString>&) { return FALSE; }

namespace fw {
bool IsComServerFlag(const char*) { return false; }
}  // namespace fw
