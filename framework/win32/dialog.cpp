// CDialog over the real dialog manager: DialogBoxParamW on the template
// linked into the program, and one dialog procedure that hands each
// message to the class's message map.
#include "framework/dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/win32/centre.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/row_tips.h"
#include "framework/win32/window_icons.h"
#include "framework/win32/window_menu.h"
#include "framework/win32/wnd_state.h"
#include "framework/win_app.h"

namespace {

// The owner is the parent named, else the main window, else none.
HWND OwnerOf(const CDialog* dialog, CWnd* named) {
  CWinApp* app = AfxGetApp();
  CWnd* owner = named;
  if (owner == nullptr && app != nullptr && app->m_pMainWnd != dialog) owner = app->m_pMainWnd;
  return owner != nullptr ? owner->m_hWnd : nullptr;
}

}  // namespace

// Friend of CWnd: runs one message through the dialog object and tells the
// dialog manager whether it was handled.
struct DialogProcedure {
  static INT_PTR CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* dialog = reinterpret_cast<CDialog*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      dialog->m_hWnd = window;
      fw::AddRowTipsToListBoxes(window);
      RECT placed;
      GetWindowRect(window, &placed);
      const BOOL focus_first = dialog->OnInitDialog();
      RECT now;
      GetWindowRect(window, &now);
      if ((GetWindowLongPtrW(window, GWL_STYLE) & DS_CENTER) == 0 && now.left == placed.left &&
          now.top == placed.top) {
        fw::CentreOverOwner(window);
      }
      return focus_first;
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    // A control's command may reach the shell (a link opened through
    // ShellExecute), which wants the thread in COM's apartment.
    if (message == WM_COMMAND && lParam != 0) fw::JoinComApartment();
    if (message == WM_DPICHANGED) fw::ResizeWindowIcons(window, HIWORD(wParam));
    // Handlers may send messages of their own; each keeps its own answer.
    const bool outer = std::exchange(dialog->System().default_processing, false);
    const LRESULT result = dialog->WindowProc(message, wParam, lParam);
    const bool handled = !std::exchange(dialog->System().default_processing, outer);
    if (!handled && message == WM_CONTEXTMENU) return fw::ShowWindowMenuFor(window, lParam);
    if (!handled) return FALSE;
    // These few return their value straight from a dialog procedure.
    if (message == WM_QUERYDRAGICON || message == WM_CTLCOLORSTATIC) return result;
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
  }
};

// The dialog manager keeps the rest of a modal run itself.
struct CDialog::ModalState {
  // Members bound to the dialog's controls: their handles die with it.
  std::vector<CWnd*> bound;
};

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), modal_(std::make_unique<ModalState>()) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  // A dialog of Unicode windows: a list box made by the ANSI dialog
  // manager keeps its rows in the ANSI code page, and a legacy one turns a
  // path it cannot hold into another ("Tape α.avi" into "Tape a.avi").
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDHelp),
                                         OwnerOf(this, m_pParentWnd), &DialogProcedure::Run,
                                         reinterpret_cast<LPARAM>(this));
  m_hWnd = nullptr;
  for (CWnd* control : std::exchange(modal_->bound, {})) control->m_hWnd = nullptr;
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  return result;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::DefWindowProc(message, wParam, lParam);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;
  rControl.m_hWnd = GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  if (auto* dialog = dynamic_cast<CDialog*>(pDX->m_pDlgWnd))
    dialog->modal_->bound.push_back(&rControl);
}
