// CWnd: a window, as the dialogs see it. Messages sent to it run through
// the class's message map and then the default processing.
#pragma once

#include <memory>
#include <vector>

#include "framework/cmd_target.h"
#include "framework/cstring.h"
#include "framework/win_defs.h"

class CDataExchange;
class CMenu;
class CRgn;  // only ever null here: no call takes a region

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues the message: it runs once the window is back in its message
  // loop with nothing else in hand.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  CMenu* GetSystemMenu(BOOL bRevert) const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  void GetClientRect(RECT* rect) const;
  // Turns the window's painting off, as around a long run of changes, and
  // on again; and marks all of it for painting.
  void SetRedraw(BOOL bRedraw = TRUE);
  void Invalidate(BOOL bErase = TRUE);
  // Marks for painting (RDW_INVALIDATE, erased first with RDW_ERASE) or
  // takes the mark back (RDW_VALIDATE), and paints at once
  // (RDW_UPDATENOW), as `flags` say. A control painted at once with
  // RDW_NOERASE paints over what it shows, never erased first.
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL IsIconic() const;
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  // Lets files from the file manager be dropped on the window: they come
  // as WM_DROPFILES.
  void DragAcceptFiles(BOOL bAccept = TRUE);
  // Names a control that has no text of its own (an icon) for screen
  // readers, which would otherwise announce it without a name.
  void SetDlgItemAccessibleName(int nID, LPCTSTR lpszName);

  // Entry point for every message the window receives.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();

  friend class CDataExchange;

 private:
  friend struct DialogProcedure;
  // What the system behind the window keeps of it; each backend defines
  // it, and makes it when first needed.
  struct SystemState;
  SystemState& System() const;
  mutable std::unique_ptr<SystemState> system_;
};
