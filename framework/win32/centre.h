// Inside the Win32 backend: where the framework puts a dialog it places.
#pragma once

#include "framework/win_defs.h"

namespace fw {

// Centred over its owner when that is on screen, else in the work area of
// the monitor, and inside that work area either way.
void CentreOverOwner(HWND dialog);

}  // namespace fw
