/*
 * Runs a dialog modally on Qt. DoModal loads the template, builds the window and calls
 * OnInitDialog before the nested event loop starts; EndDialog records the result and stops that
 * loop. Both share modal_, whose window exists only during a run, while controls are tied to their
 * members through DDX_Control.
 */
#include "framework/dialog.h"

#include <QApplication>

#include "framework/qt/dialog_template.h"
#include "framework/qt/dialog_window.h"
#include "framework/qt/gui_application.h"
#include "framework/win_app.h"

// The dialog's window while it runs, and the result it ends with.
struct CDialog::ModalState {
  std::unique_ptr<fw::Window> window;
  int result = -1;
  bool ended = false;
};

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), modal_(std::make_unique<ModalState>()) {}

CDialog::~CDialog() = default;

namespace {

// The owner is the parent named, else the main window, else the dialog on
// top, as on Windows; the main window itself has none.
QWidget* OwnerWidget(const CDialog* dialog, CWnd* named) {
  CWinApp* app = AfxGetApp();
  const bool is_main = app != nullptr && app->m_pMainWnd == dialog;
  CWnd* owner = named != nullptr ? named : app != nullptr && !is_main ? app->m_pMainWnd : nullptr;
  if (owner != nullptr && owner->m_hWnd != nullptr) return owner->m_hWnd->widget();
  return is_main ? nullptr : QApplication::activeModalWidget();
}

}  // namespace

INT_PTR CDialog::DoModal() {
  fw::EnsureGuiApplication();
  const auto dialog = fw::LoadDialogTemplate(m_nIDHelp);
  if (!dialog) return -1;
  QWidget* parent_widget = OwnerWidget(this, m_pParentWnd);
  modal_->window = fw::CreateDialogWindow(*dialog, this, parent_widget);
  QWidget* widget = modal_->window->widget();
  // Reset before OnInitDialog, which may already call EndDialog; the same object can then be run
  // again without a stale result.
  modal_->result = -1;
  modal_->ended = false;

  if (OnInitDialog()) {
    // The first tab stop gets the focus, as after WM_INITDIALOG.
    for (const auto& child : modal_->window->children()) {
      if (child->widget()->focusPolicy() == Qt::StrongFocus && child->widget()->isVisible()) {
        child->widget()->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  // When OnInitDialog has ended the dialog, exec() would show it again and wait, so it is skipped.
  if (!modal_->ended) {
    fw::Centre(widget, parent_widget);
    static_cast<QDialog*>(widget)->exec();
  }
  modal_->window.reset();
  fw::ReturnToOwner(parent_widget);
  if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this) AfxGetApp()->m_pMainWnd = nullptr;
  return modal_->result;
}

void CDialog::EndDialog(int nResult) {
  modal_->result = nResult;
  modal_->ended = true;
  if (modal_->window) static_cast<QDialog*>(modal_->window->widget())->done(nResult);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing becomes the Cancel command, so it takes the same route as the Cancel button instead
    // of the base class's handling.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A member that already has a window keeps it, so repeated binding passes change nothing.
  if (rControl.m_hWnd != nullptr) return;
  HWND dialog = pDX->m_pDlgWnd->m_hWnd;
  fw::Window* control = dialog != nullptr ? dialog->Child(nIDC) : nullptr;
  if (control == nullptr) return;
  control->Attach(&rControl);
  rControl.m_hWnd = control;
}
