#include "framework/wait_cursor.h"

#include "framework/win_defs.h"

// No mouse message is dispatched while the handler works, so nothing sets
// the cursor back before the destructor does.
CWaitCursor::CWaitCursor() { ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); }

CWaitCursor::~CWaitCursor() { ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))); }

// Only paint messages leave the queue. Any call that reads the queue tells
// Windows the program is alive, so it is never marked "Not Responding".
void AfxPumpPaintMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    ::DispatchMessageW(&message);
  }
}
