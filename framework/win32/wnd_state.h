// Inside the Win32 backend: what it keeps of a window beside its handle.
#pragma once

#include <memory>

#include "framework/menu.h"
#include "framework/wnd.h"

struct CWnd::SystemState {
  std::unique_ptr<CMenu> system_menu;  // GetSystemMenu's handle object
  bool default_processing = false;     // the message goes on to the system
};
