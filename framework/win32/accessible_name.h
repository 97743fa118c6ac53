// Inside the framework: screen-reader names for controls, through the
// system's own annotation service (oleacc), so that no control has to
// answer for itself. The name is given when an accessibility client first
// asks the control for its object; only then are COM and the service
// loaded, which most runs of the program never need.
#pragma once

#include "framework/win_defs.h"

namespace fw {

// Names `control` for screen readers from the first request on, for the
// life of the control.
void NameOnRequest(HWND control, LPCSTR name);

}  // namespace fw
