// Inside the Win32 backend: a window's icons at the sizes the system gives
// for the window's DPI. A program that draws itself for each monitor is
// told when a window moves to a monitor of another scale, or when the user
// changes the scale, and its icons must follow: the system's own metrics
// stay those of the DPI the program started at.
#pragma once

#include <windows.h>

namespace fw {

// The side of a large (`big`) or small icon at `dpi`, or at the system's
// DPI where `dpi` is 0 or the system has no metrics by DPI (before
// Windows 10 1607).
int IconSide(bool big, UINT dpi);

// The DPI window `window` is drawn at, or 0 where the system cannot say.
UINT WindowDpi(HWND window);

// `icon`, one the application loaded, as the image of its resource at the
// side IconSide gives; any other icon as it is.
HICON IconForDpi(HICON icon, bool big, UINT dpi);

// Gives window `window` its large and small icons again at `dpi`, from the
// resources they came from.
void ResizeWindowIcons(HWND window, UINT dpi);

}  // namespace fw
