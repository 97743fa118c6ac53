#include "framework/wait_cursor.h"

#include <QApplication>
#include <QCursor>

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

// Window-system input (keys, clicks) is left queued; paints, the window
// manager's pings and the rest are handled.
void AfxPumpPaintMessages() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
