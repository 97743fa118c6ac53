// Inside the framework: what each backend reads of the string table, so
// that CString::LoadString is written once.
#pragma once

#include <string>

#include "framework/win_defs.h"

namespace fw {

// String `id` of the module's string table, in the program's code page;
// empty when there is none.
std::string LoadStringResource(UINT id);

}  // namespace fw
