#include "framework/win32/centre.h"

#include <algorithm>

namespace fw {

// As the classic framework does for a template placed at 0,0 without
// DS_CENTER: over the owner when it is on screen, else in the work area
// of the monitor, and inside that work area either way.
void CentreOverOwner(HWND dialog) {
  const HWND owner = GetWindow(dialog, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  RECT frame;
  GetWindowRect(dialog, &frame);
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  LONG x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace fw
