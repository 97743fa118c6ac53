#include "framework/dialog.h"

#include <QApplication>

#include "framework/qt/dialog_template.h"
#include "framework/qt/dialog_window.h"
#include "framework/win_app.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

// Here, where the window type is complete.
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
  const auto dialog = fw::LoadDialogTemplate(m_nIDHelp);
  if (!dialog) return -1;
  QWidget* parent_widget = OwnerWidget(this, m_pParentWnd);
  window_ = fw::CreateDialogWindow(*dialog, this, parent_widget);
  QWidget* widget = window_->widget();
  result_ = -1;
  ended_ = false;

  if (OnInitDialog()) {
    // The first tab stop gets the focus, as after WM_INITDIALOG.
    for (const auto& child : window_->children()) {
      if (child->widget()->focusPolicy() == Qt::StrongFocus && child->widget()->isVisible()) {
        child->widget()->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  if (!ended_) {
    fw::Centre(widget, parent_widget);
    static_cast<QDialog*>(widget)->exec();
  }
  window_.reset();
  fw::ReturnToOwner(parent_widget);
  if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this) AfxGetApp()->m_pMainWnd = nullptr;
  return result_;
}

void CDialog::EndDialog(int nResult) {
  result_ = nResult;
  ended_ = true;
  if (window_) static_cast<QDialog*>(window_->widget())->done(nResult);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;
  HWND dialog = pDX->m_pDlgWnd->m_hWnd;
  fw::Window* control = dialog != nullptr ? dialog->Child(nIDC) : nullptr;
  if (control == nullptr) return;
  control->Attach(&rControl);
  rControl.m_hWnd = control;
}
