// The least a plain Win32 GUI program must do for the dialog's batch: the
// folder's files in a queue list, and for each file its row selected, the
// file opened, read, its labels written, closed, and a line added to a
// report list; the lists drawn and the messages pumped every 100 ms, with
// drawing off between. No safety of any kind: the floor that the request
// benchmark holds Vornak.exe's "Go do it!" against. It starts at once and
// ends when the batch is done.
//   gui_floor.exe FOLDER
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kStart = WM_APP;

struct Lists {
  HWND queue;
  HWND report;
};

void Repair(const std::wstring& path, std::vector<char>& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  for (DWORD at = 0; at + 4 <= read; ++at) {
    if (std::memcmp(&bytes[at], "DVSD", 4) != 0) continue;
    DWORD written = 0;
    SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN);
    WriteFile(file, "dvsd", 4, &written, nullptr);
  }
  CloseHandle(file);
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void RunBatch(const Lists& lists, const std::wstring& folder) {
  std::vector<char> bytes(64 * 1024);
  const int count = static_cast<int>(SendMessageW(lists.queue, LB_GETCOUNT, 0, 0));
  SendMessageW(lists.queue, WM_SETREDRAW, FALSE, 0);
  SendMessageW(lists.report, WM_SETREDRAW, FALSE, 0);
  ULONGLONG last_paint = GetTickCount64();
  for (int row = 0; row < count; ++row) {
    SendMessageW(lists.queue, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    wchar_t name[MAX_PATH];
    SendMessageW(lists.queue, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
    const std::wstring path = folder + L"\\" + name;
    Repair(path, bytes);
    const std::wstring line = L"Updated 1 DVSD->dvsd in " + path;
    SendMessageW(lists.report, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (GetTickCount64() - last_paint >= 100) {
      for (HWND list : {lists.queue, lists.report}) {
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      }
      Pump();
      SendMessageW(lists.queue, WM_SETREDRAW, FALSE, 0);
      SendMessageW(lists.report, WM_SETREDRAW, FALSE, 0);
      last_paint = GetTickCount64();
    }
  }
  for (HWND list : {lists.queue, lists.report}) {
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  const std::wstring folder = command_line;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"GuiFloor";
  RegisterClassW(&window_class);
  const HWND window = CreateWindowW(L"GuiFloor", L"GUI floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    100, 100, 640, 480, nullptr, nullptr, instance, nullptr);
  const DWORD list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
  const Lists lists{CreateWindowW(L"LISTBOX", nullptr, list_style | LBS_SORT, 10, 10, 600, 200,
                                  window, nullptr, instance, nullptr),
                    CreateWindowW(L"LISTBOX", nullptr, list_style | LBS_SORT, 10, 220, 600, 200,
                                  window, nullptr, instance, nullptr)};
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW((folder + L"\\*.avi").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      SendMessageW(lists.queue, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  UpdateWindow(window);
  PostMessageW(window, kStart, 0, 0);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == kStart) {
      RunBatch(lists, folder);
      DestroyWindow(window);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
