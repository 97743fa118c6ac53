#include "framework/qt/desktop_services.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QUrl>

#include "framework/qt/file_filter.h"
#include "framework/qt/message_box.h"
#include "framework/qt/open_files_dialog.h"
#include "framework/qt/text.h"
#include "framework/qt/window.h"
#include "framework/wnd.h"

namespace fw {

namespace {

// A window that is not shown yet (a dialog still initialising) cannot
// own anything on screen; its boxes are centred on the screen instead.
QWidget* VisibleWidgetOf(CWnd* owner) {
  if (owner == nullptr || owner->m_hWnd == nullptr) return nullptr;
  QWidget* widget = owner->m_hWnd->widget();
  return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

}  // namespace

int DesktopServices::ShowMessageBox(CWnd* owner, const std::string& text,
                                    const std::string& caption, UINT) {
  MessageBox box(ToQString(caption), ToQString(text), VisibleWidgetOf(owner));
  box.Run();
  ReturnToOwner(VisibleWidgetOf(owner));
  // The only button is OK; Esc and the close box answer OK too, as on
  // Windows for a box without Cancel.
  return IDOK;
}

bool DesktopServices::ChooseFilesToOpen(const OpenFileRequest& request,
                                        std::vector<std::string>& chosen) {
  OpenFilesDialog dialog(VisibleWidgetOf(request.owner), ToQString(request.title),
                         ToQString(request.initial_directory));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Qt's own widgets, so the dialog behaves the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(request.allow_multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.filter_text));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setDefaultSuffix(ToQString(request.default_extension));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  ReturnToOwner(VisibleWidgetOf(request.owner));
  if (!accepted) return false;
  for (const QString& path : dialog.ChosenFiles()) {
    const QByteArray bytes = QFile::encodeName(path);
    chosen.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return !chosen.empty();
}

bool DesktopServices::OpenDocument(const std::string&, const std::string& target) {
  // The desktop's opener picks the browser; no shell sees the address.
  return QDesktopServices::openUrl(QUrl(ToQString(target), QUrl::StrictMode));
}

}  // namespace fw
