#include "framework/wnd.h"

#include <QAbstractItemView>
#include <QPainter>

#include "framework/dialog.h"
#include "framework/qt/list_box_control.h"
#include "framework/qt/menu.h"
#include "framework/qt/painter.h"
#include "framework/qt/system_services.h"
#include "framework/qt/text.h"
#include "framework/qt/window.h"
#include "framework/win_app.h"

// Qt keeps all of a window in its widget.
struct CWnd::SystemState {};

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd != nullptr && m_hWnd->owner() == this) m_hWnd->Attach(nullptr);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
      return 0;
    case WM_SETICON:
      if (m_hWnd == nullptr) return 0;
      return reinterpret_cast<LRESULT>(
          m_hWnd->SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
    case WM_ICONERASEBKGND:
      if (auto* painter = reinterpret_cast<HDC>(wParam); painter != nullptr && m_hWnd != nullptr) {
        painter->FillBackground(m_hWnd->widget());
      }
      return 1;
    default:
      return 0;
  }
}

CMenu* CWnd::GetSystemMenu(BOOL) const {
  return m_hWnd != nullptr ? m_hWnd->SystemMenu()->Handle() : nullptr;
}

void CWnd::GetClientRect(RECT* rect) const {
  *rect = RECT{};
  if (m_hWnd == nullptr || m_hWnd->widget() == nullptr) return;
  // A list's client area is what its frame and scroll bars leave.
  QWidget* area = m_hWnd->widget();
  if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(area)) area = scrolled->viewport();
  rect->right = area->width();
  rect->bottom = area->height();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr || m_hWnd->widget() == nullptr) return FALSE;
  fw::Window* window = m_hWnd;
  // Dropped with the widget if the window goes first; held back while a
  // handler runs (a batch paints through the event loop).
  QMetaObject::invokeMethod(
      window->widget(),
      [window, message, wParam, lParam] {
        window->WhenIdle([=] { window->Send(message, wParam, lParam); });
      },
      Qt::QueuedConnection);
  return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) {
  if (m_hWnd == nullptr || m_hWnd->widget() == nullptr) return;
  QWidget* widget = m_hWnd->widget();
  auto* view = qobject_cast<QAbstractItemView*>(widget);
  // The row selected while the list was not drawn is brought into view
  // before drawing resumes, where the scroll erases nothing.
  if (bRedraw != FALSE && view != nullptr &&
      view->property(fw::kScrollToCurrentProperty).toBool()) {
    view->setProperty(fw::kScrollToCurrentProperty, false);
    if (view->currentIndex().isValid()) view->scrollTo(view->currentIndex());
  }
  widget->setUpdatesEnabled(bRedraw != FALSE);
  // An item view lays out rows added while it was not drawn only on a
  // timer of its own, which may come after the next paint: that paint
  // would show an empty list. Lay them out now, as a list box would.
  if (bRedraw != FALSE && view != nullptr) view->doItemsLayout();
}

void CWnd::Invalidate(BOOL) {
  if (m_hWnd != nullptr && m_hWnd->widget() != nullptr) m_hWnd->widget()->update();
}

BOOL CWnd::RedrawWindow(LPCRECT, CRgn*, UINT flags) {
  // Qt paints a widget whole, into a buffer: there is no erase to leave
  // out, and a mark taken back costs only a paint.
  if (m_hWnd == nullptr || m_hWnd->widget() == nullptr) return FALSE;
  if (flags & RDW_UPDATENOW) {
    m_hWnd->widget()->repaint();
  } else if (flags & RDW_INVALIDATE) {
    m_hWnd->widget()->update();
  }
  return TRUE;
}

BOOL CWnd::IsIconic() const {
  return m_hWnd != nullptr && m_hWnd->widget() != nullptr && m_hWnd->widget()->isMinimized();
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  CWinApp* app = AfxGetApp();
  const CString title = caption != nullptr ? CString(caption) : CString(app->m_pszAppName);
  return fw::SystemServicesOf(*app).ShowMessageBox(this, text, title.str(), type);
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
  if (m_hWnd != nullptr && m_hWnd->widget() != nullptr) m_hWnd->widget()->setAcceptDrops(bAccept);
}

void CWnd::SetDlgItemAccessibleName(int nID, LPCTSTR lpszName) {
  fw::Window* control = m_hWnd != nullptr ? m_hWnd->Child(nID) : nullptr;
  if (control != nullptr && control->widget() != nullptr) {
    control->widget()->setAccessibleName(fw::ToQString(lpszName));
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}
