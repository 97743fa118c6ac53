#include "framework/win_app.h"

#include <objbase.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "framework/cstring.h"
#include "framework/string_resource.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/message_box_text.h"
#include "framework/win32/window_icons.h"
#include "names/utf16.h"

// The program runs as one modal dialog; there is no loop of our own.
int CWinApp::Run() { return ExitInstance(); }

// LoadIcon's icons are shared by the system, which frees them with the
// module; the application records the resource of each icon it hands out,
// owns those it loaded at a size of its own, and records whether its
// thread joined COM.
struct CWinApp::SystemState {
  bool in_com_apartment = false;
  std::map<HICON, UINT> icon_ids;                     // the resource each icon came from
  std::map<std::pair<UINT, int>, HICON> sized_icons;  // by resource and side
  SystemState() = default;
  SystemState(const SystemState&) = delete;
  SystemState& operator=(const SystemState&) = delete;
  ~SystemState() {
    for (const auto& [key, icon] : sized_icons) DestroyIcon(icon);
  }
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

HICON fw::IconAtSize(HICON icon, BOOL big, HWND window) {
  return IconForDpi(icon, big != FALSE, WindowDpi(window));
}

// Loaded without LR_SHARED, which hands back the first size loaded of a
// resource whatever size is asked for later.
HICON fw::IconForDpi(HICON icon, bool big, UINT dpi) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return icon;
  CWinApp::SystemState& system = app->System();
  const auto id = system.icon_ids.find(icon);
  if (id == system.icon_ids.end()) return icon;
  const std::pair<UINT, int> key{id->second, IconSide(big, dpi)};
  if (const auto sized = system.sized_icons.find(key); sized != system.sized_icons.end()) {
    return sized->second;
  }
  const auto loaded =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(key.first),
                                    IMAGE_ICON, key.second, key.second, LR_DEFAULTCOLOR));
  if (loaded == nullptr) return icon;
  system.sized_icons.emplace(key, loaded);
  system.icon_ids.emplace(loaded, key.first);
  return loaded;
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
