#include "framework/wnd.h"

#include "framework/dialog.h"
#include "framework/menu.h"
#include "framework/win32/accessible_name.h"
#include "framework/win_app.h"

CWnd::~CWnd() = default;

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// The dialog procedure hands the message back to the dialog manager.
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
  default_processing_ = true;
  return 0;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  const HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
  if (menu == nullptr) return nullptr;
  if (!system_menu_) system_menu_ = std::make_unique<CMenu>();
  system_menu_->m_hMenu = menu;
  return system_menu_.get();
}

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  CWinApp* app = AfxGetApp();
  return ::MessageBox(m_hWnd, text,
                      caption != nullptr ? caption
                      : app != nullptr   ? app->m_pszAppName
                                         : "",
                      type);
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

void CWnd::SetDlgItemAccessibleName(int nID, LPCTSTR lpszName) {
  const HWND control = ::GetDlgItem(m_hWnd, nID);
  if (fw::SetAccessibleName(control, lpszName)) named_controls_.push_back(control);
}
