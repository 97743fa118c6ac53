#include "framework/win_app.h"

#include <objbase.h>

#include <cstdio>
#include <map>
#include <string>

#include "framework/cstring.h"
#include "framework/string_resource.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/message_box_text.h"
#include "utf16/utf16.h"

// The program runs as one modal dialog; there is no loop of our own.
int CWinApp::Run() { return ExitInstance(); }

// Icons loaded from the module are shared by the system: nothing to free.
// Windows keeps the application's icons and windows itself; the
// application records whether its thread joined COM.
struct CWinApp::SystemState {
  bool in_com_apartment = false;
  std::map<HICON, UINT> icon_ids;  // the resource each loaded icon came from
};

CWinApp::SystemState& CWinApp::System() {
  if (!system_) system_ = std::make_shared<SystemState>();
  return *system_;
}

HICON CWinApp::LoadIcon(UINT nIDResource) {
  const HICON icon = ::LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource));
  if (icon != nullptr) System().icon_ids[icon] = nIDResource;
  return icon;
}

void fw::ShowCommandLineText(const std::string& text, bool error) {
  CWinApp* app = AfxGetApp();
  const std::string title = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
  MessageBoxW(nullptr, vornak::Utf16(fw::MessageBoxText(text)).c_str(),
              vornak::Utf16(title).c_str(), MB_OK | (error ? MB_ICONWARNING : MB_ICONINFORMATION));
}

HICON fw::IconAtSize(HICON icon, BOOL big) {
  CWinApp* app = AfxGetApp();
  if (big || app == nullptr) return icon;
  const auto id = app->System().icon_ids.find(icon);
  if (id == app->System().icon_ids.end()) return icon;
  // Shared, as LoadIcon's are: the system frees it with the module.
  const HANDLE small =
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id->second), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
  return small != nullptr ? static_cast<HICON>(small) : icon;
}

// The help engine that read such files left Windows with Vista; with no
// help file shipped either, F1 shows nothing.
void CWinApp::OnHelp() {}

namespace fw {

int RunApplication(int argc, char** argv) {
  // A file on a drive that is not ready fails quietly, without a box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // What the program writes to standard output (a dot per label repaired)
  // leaves in blocks, as it does from a Linux terminal's line buffer: the
  // runtime would otherwise ask the console's mode at every character.
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  // Wide, so a folder name outside the ANSI code page reaches the name whole.
  wchar_t executable[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, executable, MAX_PATH);
  const int result = StartApplication(vornak::Utf8(executable).c_str(), argc, argv);
  LeaveComApartment();
  return result;
}

void JoinComApartment() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->System().in_com_apartment) return;
  app->System().in_com_apartment =
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void LeaveComApartment() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || !app->System().in_com_apartment) return;
  CoUninitialize();
  app->System().in_com_apartment = false;
}

}  // namespace fw

std::string fw::LoadStringResource(UINT id) {
  wchar_t text[1024];
  const int length = ::LoadStringW(GetModuleHandleW(nullptr), id, text, 1024);
  return vornak::Utf8(std::wstring_view(text, static_cast<std::size_t>(length > 0 ? length : 0)));
}
