#include "framework/win_app.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/qt/desktop_services.h"
#include "framework/qt/gui_application.h"
#include "framework/qt/icon.h"
#include "framework/qt/platform_failure.h"
#include "framework/qt/resources.h"
#include "framework/qt/system_services.h"
#include "framework/qt/window.h"

int CWinApp::Run() { return QApplication::exec(); }

DWORD GetTickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct CWinApp::SystemState {
  // The command line Qt's application object is made with, and that object
  // once something needs it; RunApplication ends it.
  int argc = 0;
  char** argv = nullptr;
  std::unique_ptr<QApplication> qt;
  std::map<UINT, std::unique_ptr<fw::Icon>> icons;  // loaded once, kept while the program runs
  std::unique_ptr<fw::DesktopServices> desktop_services;
  fw::SystemServices* services = nullptr;  // a test's, in place of the desktop's
  std::vector<std::string> platform_said;  // Qt's warnings while it starts its platform
};

CWinApp::SystemState& CWinApp::System() {
  if (!system_) system_ = std::make_shared<SystemState>();
  return *system_;
}

HICON CWinApp::LoadIcon(UINT nIDResource) {
  fw::EnsureGuiApplication();
  auto& icon = System().icons[nIDResource];
  if (!icon) {
    QIcon loaded = fw::LoadIcon(nIDResource);
    if (loaded.isNull()) return nullptr;
    icon = std::make_unique<fw::Icon>(std::move(loaded));
  }
  return icon.get();
}

HICON fw::IconAtSize(HICON icon, BOOL, HWND) { return icon; }

void fw::ShowCommandLineText(const std::string& text, bool error) {
  std::FILE* stream = error ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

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
  CWinApp* app = AfxGetApp();
  if (app != nullptr) {
    app->System().argc = argc;
    app->System().argv = argv;
  }
  const int result = StartApplication(argc > 0 ? argv[0] : "", argc, argv);
  if (app != nullptr) {
    // Pixmaps go before the application object they belong to.
    app->System().icons.clear();
    app->System().qt.reset();
  }
  return result;
}

namespace {

// Qt ends a program it cannot start a platform for with a fatal message
// and an abort; this says what is wrong instead, in the program's own
// words, from what Qt said on the way.
void PlatformMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  CWinApp* app = AfxGetApp();
  if (type != QtFatalMsg) {
    if (app != nullptr) app->System().platform_said.push_back(message.toStdString());
    return;
  }
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  const std::string text =
      PlatformFailureText(app != nullptr ? app->System().platform_said : std::vector<std::string>(),
                          message.toStdString(), asked != nullptr ? asked : "");
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void EnsureGuiApplication() {
  CWinApp* app = AfxGetApp();
  if (QCoreApplication::instance() != nullptr || app == nullptr) return;
  CWinApp::SystemState& system = app->System();
  const QtMessageHandler previous = qInstallMessageHandler(PlatformMessageHandler);
  system.qt = std::make_unique<QApplication>(system.argc, system.argv);
  qInstallMessageHandler(previous);
  system.platform_said.clear();
}

}  // namespace fw
