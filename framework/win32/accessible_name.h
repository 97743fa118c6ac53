// Inside the framework: screen-reader names for controls, through the
// system's own annotation service (oleacc), so that no control has to be
// subclassed to answer for itself.
#pragma once

#include <vector>

#include "framework/win_defs.h"

namespace fw {

bool SetAccessibleName(HWND control, LPCSTR name);

// Annotations outlive the window unless taken back before it goes.
void ClearAccessibleNames(const std::vector<HWND>& controls);

}  // namespace fw
