#include "framework/win_app.h"

#include <QApplication>
#include <chrono>

#include "framework/dialog.h"
#include "framework/qt/desktop_services.h"
#include "framework/qt/window.h"
#include "framework/qt/icon.h"
#include "framework/qt/resources.h"

int CWinApp::Run() { return QApplication::exec(); }

DWORD GetTickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

HICON CWinApp::LoadIcon(UINT nIDResource) {
  auto& icon = icons_[nIDResource];
  if (!icon) {
    QPixmap pixmap = fw::LoadIconPixmap(nIDResource);
    if (pixmap.isNull()) return nullptr;
    icon = std::make_shared<fw::Icon>(std::move(pixmap));
  }
  return icon.get();
}

fw::SystemServices& CWinApp::SystemServices() {
  if (services_ != nullptr) return *services_;
  if (!desktop_services_) desktop_services_ = std::make_shared<fw::DesktopServices>();
  return *desktop_services_;
}

void CWinApp::SetSystemServices(fw::SystemServices* services) { services_ = services; }

void CWinApp::OnHelp() {
  constexpr UINT kResourceHelpBase = 0x20000;
  fw::Window* top = fw::Window::FromWidget(QApplication::activeModalWidget());
  auto* dialog = top != nullptr ? dynamic_cast<CDialog*>(top->Attachment()) : nullptr;
  if (dialog == nullptr) return;
  SystemServices().ShowHelp(title_ + ".HLP", kResourceHelpBase + dialog->m_nIDHelp);
}

namespace fw {

int RunApplication(int argc, char** argv) {
  QApplication qt(argc, argv);
  return StartApplication(argc > 0 ? argv[0] : "", argc, argv);
}

}  // namespace fw
