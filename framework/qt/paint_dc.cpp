/*
 * Has CPaintDC open a painter on a window's widget and lend it to CDC through m_hDC, which
 * DrawIcon checks before drawing.
 */
#include "framework/paint_dc.h"

#include "framework/qt/icon.h"
#include "framework/qt/painter.h"
#include "framework/qt/window.h"
#include "framework/wnd.h"

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  if (m_hDC == nullptr || hIcon == nullptr) return FALSE;
  m_hDC->painter().drawPixmap(x, y, hIcon->pixmap(m_hDC->painter().device()->devicePixelRatioF()));
  return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd) {
  if (pWnd != nullptr && pWnd->m_hWnd != nullptr && pWnd->m_hWnd->widget() != nullptr) {
    painter_ = std::make_unique<fw::Painter>(pWnd->m_hWnd->widget());
    // Borrowed: painter_ keeps ownership, so m_hDC must not outlive this object.
    m_hDC = painter_.get();
  }
}

CPaintDC::~CPaintDC() = default;
