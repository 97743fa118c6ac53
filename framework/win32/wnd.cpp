#include "framework/wnd.h"

#include "framework/dialog.h"
#include "framework/menu.h"
#include "framework/win32/accessible_name.h"
#include "framework/win32/message_box_text.h"
#include "framework/win32/wnd_state.h"
#include "framework/win_app.h"
#include "names/utf16.h"

CWnd::CWnd() = default;

CWnd::~CWnd() = default;

CWnd::SystemState& CWnd::System() const {
  if (!system_) system_ = std::make_unique<SystemState>();
  return *system_;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

// The dialog procedure hands the message back to the dialog manager.
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
  System().default_processing = true;
  return 0;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  const HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
  if (menu == nullptr) return nullptr;
  std::unique_ptr<CMenu>& handle = System().system_menu;
  if (!handle) handle = std::make_unique<CMenu>();
  handle->m_hMenu = menu;
  return handle.get();
}

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SetRedraw(BOOL bRedraw) {
  // Some list boxes keep the message to themselves and go on scrolling
  // their rows on the screen while they draw none, which leaves copies of
  // one row over the others. The system's own handling takes the window
  // off the screen's drawing until it is turned back on, before the
  // control redraws its scroll bar.
  if (bRedraw) ::DefWindowProcW(m_hWnd, WM_SETREDRAW, TRUE, 0);
  ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0);
  if (!bRedraw) ::DefWindowProcW(m_hWnd, WM_SETREDRAW, FALSE, 0);
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags) {
  constexpr UINT kPaintOverNow = RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE;
  if (lpRectUpdate != nullptr || (flags & kPaintOverNow) != kPaintOverNow) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, nullptr, flags);
  }
  // Painted over what it shows, never erased first. Wine keeps the erase
  // that a list box asks for as its drawing is turned back on, whatever
  // RDW_NOERASE says, and a slow machine shows the list blank between that
  // erase and the rows drawn over it; the system's controls draw into a
  // DC they are handed, where no erase comes first.
  const HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return ::RedrawWindow(m_hWnd, nullptr, nullptr, flags);
  ::SendMessageW(m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  ::ReleaseDC(m_hWnd, dc);
  return ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE);
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  CWinApp* app = AfxGetApp();
  const char* const title = caption != nullptr ? caption : app != nullptr ? app->m_pszAppName : "";
  // The box wraps the text itself: breaks made for a terminal's width go.
  return ::MessageBoxW(m_hWnd,
                       vornak::Utf16(fw::MessageBoxText(text != nullptr ? text : "")).c_str(),
                       vornak::Utf16(title != nullptr ? title : "").c_str(), type);
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

void CWnd::SetDlgItemAccessibleName(int nID, LPCTSTR lpszName) {
  fw::NameOnRequest(::GetDlgItem(m_hWnd, nID), lpszName);
}
