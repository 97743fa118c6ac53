// CWaitCursor: the hourglass while an object of it lives, over every window
// of the program, as around a long run of work in a handler.
#pragma once

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Ours, for a handler that keeps the thread a long time: paints what waits
// to be painted, and lets the desktop see that the program is alive, while
// keyboard and mouse input stays queued until the handler returns.
void AfxPumpPaintMessages();
