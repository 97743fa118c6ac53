#include "framework/win_app.h"

#include <QApplication>
#include <map>
#include <memory>
#include <chrono>

#include "framework/dialog.h"
#include "framework/qt/desktop_services.h"
#include "framework/qt/window.h"
#include "framework/qt/icon.h"
#include "framework/qt/resources.h"
#include "framework/qt/system_services.h"

int CWinApp::Run() { return QApplication::exec(); }

DWORD GetTickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct CWinApp::SystemState {
  std::map<UINT, std::unique_ptr<fw::Icon>> icons;  // loaded once, kept while the program runs
  std::unique_ptr<fw::DesktopServices> desktop_services;
  fw::SystemServices* services = nullptr;  // a test's, in place of the desktop's
};

CWinApp::SystemState& CWinApp::System() {
  if (!system_) system_ = std::make_shared<SystemState>();
  return *system_;
}

HICON CWinApp::LoadIcon(UINT nIDResource) {
  auto& icon = System().icons[nIDResource];
  if (!icon) {
    QPixmap pixmap = fw::LoadIconPixmap(nIDResource);
    if (pixmap.isNull()) return nullptr;
    icon = std::make_unique<fw::Icon>(std::move(pixmap));
  }
  return icon.get();
}

HICON fw::IconAtSize(HICON icon, BOOL) { return icon; }

fw::SystemServices& fw::SystemServicesOf(CWinApp& app) {
  CWinApp::SystemState& system = app.System();
  if (system.services != nullptr) return *system.services;
  if (!system.desktop_services) system.desktop_services = std::make_unique<DesktopServices>();
  return *system.desktop_services;
}

void fw::SetSystemServices(CWinApp& app, SystemServices* services) {
  app.System().services = services;
}

void CWinApp::OnHelp() {
  constexpr UINT kResourceHelpBase = 0x20000;
  fw::Window* top = fw::Window::FromWidget(QApplication::activeModalWidget());
  auto* dialog = top != nullptr ? dynamic_cast<CDialog*>(top->Attachment()) : nullptr;
  if (dialog == nullptr) return;
  fw::SystemServicesOf(*this).ShowHelp(title_ + ".HLP", kResourceHelpBase + dialog->m_nIDHelp);
}

namespace fw {

int RunApplication(int argc, char** argv) {
  QApplication qt(argc, argv);
  return StartApplication(argc > 0 ? argv[0] : "", argc, argv);
}

}  // namespace fw
