/*
 * Swaps a window's icons when its DPI changes: each icon is read back from the window, traced by
 * IconForDpi to its resource, and set again at the side IconSide gives.
 */
#include "framework/win32/window_icons.h"

#include <initializer_list>

#include "framework/win32/system_function.h"

namespace fw {

// Both looked up: Windows XP has neither.
int IconSide(bool big, UINT dpi) {
  const int metric = big ? SM_CXICON : SM_CXSMICON;
  using MetricsForDpi = int(WINAPI*)(int, UINT);
  const auto metrics_for_dpi =
      dpi == 0 ? nullptr : SystemFunction<MetricsForDpi>(L"user32.dll", "GetSystemMetricsForDpi");
  return metrics_for_dpi != nullptr ? metrics_for_dpi(metric, dpi) : GetSystemMetrics(metric);
}

UINT WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  const auto dpi_for_window = SystemFunction<DpiForWindow>(L"user32.dll", "GetDpiForWindow");
  // A null window also yields 0, which sends IconSide to the system-wide metric.
  return dpi_for_window != nullptr && window != nullptr ? dpi_for_window(window) : 0;
}

void ResizeWindowIcons(HWND window, UINT dpi) {
  for (const bool big : {true, false}) {
    const WPARAM which = big ? ICON_BIG : ICON_SMALL;
    const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    const HICON resized = IconForDpi(icon, big, dpi);
    // An unchanged handle, null included, needs no message. The replaced icon is not destroyed
    // here: the application's cache keeps it for a return to the earlier DPI.
    if (resized != icon) SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(resized));
  }
}

}  // namespace fw
