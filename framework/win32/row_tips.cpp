#include "framework/win32/row_tips.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace fw {

namespace {

// The list's procedure is replaced through the wide calls: a subclass made
// with the ANSI ones would pass every row through the ANSI code page.

// What one list needs: its own window procedure, its tooltip and the row
// the tooltip shows, if any.
struct RowTips {
  WNDPROC list_procedure = nullptr;
  HWND tooltip = nullptr;
  int row = -1;
};

// The tool as comctl32 5 takes it too: without the fields later versions
// added. Texts are UTF-16, so a name shows whole whatever the code page.
TOOLINFOW Tool(HWND list, wchar_t* text = nullptr) {
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
  tool.hwnd = list;
  tool.lpszText = text;
  return tool;
}

// The row's text when it is wider than the list can show, else nothing.
std::wstring CutOffText(HWND list, int row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length == LB_ERR || length == 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                                    reinterpret_cast<LPARAM>(text.data()))));
  RECT client;
  GetClientRect(list, &client);
  const HDC dc = GetDC(list);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  // The list box keeps a couple of pixels on the left of its text.
  return extent.cx + 2 > client.right - client.left ? text : std::wstring();
}

// The row under a point of the list's client area, or -1. LB_ITEMFROMPOINT
// answers in 16 bits only, so past row 65,535 it would name the wrong row;
// the rows of these lists are all of one height.
int RowAt(HWND list, LPARAM at) {
  const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  const int y = static_cast<short>(HIWORD(at));
  if (height <= 0 || count <= 0 || y < 0) return -1;
  const LRESULT row = SendMessageW(list, LB_GETTOPINDEX, 0, 0) + y / height;
  return row < count ? static_cast<int>(row) : -1;
}

// Made when a row first needs it: most lists never cut a row off.
HWND CreateTooltip(HWND list) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  const HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                       WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
  if (tooltip == nullptr) return nullptr;
  TOOLINFOW tool = Tool(list, const_cast<wchar_t*>(L""));
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  return tooltip;
}

void Hide(RowTips& tips, HWND list) {
  if (tips.tooltip == nullptr) return;
  TOOLINFOW tool = Tool(list);
  SendMessageW(tips.tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  tips.row = -1;
}

// The text in lines no wider than `width` pixels of the list's font, each
// cut after a folder separator or a blank where it can be, as on Linux: a
// long path in one line would run off the screen.
std::wstring Wrapped(HWND list, const std::wstring& text, LONG width) {
  const HDC dc = GetDC(list);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  std::wstring wrapped, line;
  std::size_t last_break = 0;  // in `line`: just after its last separator or blank
  for (const wchar_t c : text) {
    line += c;
    SIZE extent{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    if (extent.cx > width && line.size() > 1) {
      const std::size_t cut = last_break > 0 ? last_break : line.size() - 1;
      wrapped += line.substr(0, cut) + L"\r\n";
      line.erase(0, cut);
      last_break = 0;
    }
    if (c == L'/' || c == L'\\' || c == L' ') last_break = line.size();
  }
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  return wrapped + line;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

void ShowRowUnderMouse(RowTips& tips, HWND list, LPARAM at) {
  const int row = RowAt(list, at);
  if (row == tips.row) return;
  std::wstring text = row >= 0 ? CutOffText(list, row) : std::wstring();
  if (text.empty()) {
    Hide(tips, list);
    return;
  }
  if (tips.tooltip == nullptr) tips.tooltip = CreateTooltip(list);
  if (tips.tooltip == nullptr) return;
  tips.row = row;
  const RECT area = WorkAreaOf(list);
  const LONG room = (area.right - area.left) * 3 / 4;
  text = Wrapped(list, text, room);
  // A maximum width makes the tip take the line breaks.
  SendMessageW(tips.tooltip, TTM_SETMAXTIPWIDTH, 0, area.right - area.left);
  TOOLINFOW tool = Tool(list, text.data());
  SendMessageW(tips.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // Laid over the row itself, its text where the row's text starts, and
  // kept inside the monitor's work area.
  RECT item;
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(tips.tooltip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&item));
  POINT corner{item.left, item.top};
  ClientToScreen(list, &corner);
  const LRESULT size =
      SendMessageW(tips.tooltip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool));
  const LONG width = LOWORD(size), height = HIWORD(size);
  corner.x = std::max(area.left, std::min(corner.x, area.right - width));
  corner.y = std::max(area.top, std::min(corner.y, area.bottom - height));
  SendMessageW(tips.tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
  SendMessageW(tips.tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, list, 0};
  TrackMouseEvent(&leave);
}

BOOL CALLBACK AddToListBox(HWND child, LPARAM) {
  wchar_t name[16];
  if (GetClassNameW(child, name, 16) > 0 && lstrcmpiW(name, L"ListBox") == 0) {
    AddRowTips(child);
  }
  return TRUE;
}

LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tips = reinterpret_cast<RowTips*>(GetWindowLongPtrW(list, GWLP_USERDATA));
  const WNDPROC original = tips->list_procedure;
  switch (message) {
    case WM_MOUSEMOVE:
      ShowRowUnderMouse(*tips, list, lParam);
      break;
    case WM_MOUSELEAVE:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
      Hide(*tips, list);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      SetWindowLongPtrW(list, GWLP_USERDATA, 0);
      if (tips->tooltip != nullptr) DestroyWindow(tips->tooltip);
      delete tips;
      break;
    default:
      break;
  }
  return CallWindowProcW(original, list, message, wParam, lParam);
}

}  // namespace

void AddRowTipsToListBoxes(HWND dialog) { EnumChildWindows(dialog, AddToListBox, 0); }

void AddRowTips(HWND list) {
  auto* tips = new RowTips{nullptr, nullptr, -1};
  // The list box's own slot for the program: reading it is a plain memory
  // read, where a window property can be a round trip to the window
  // system, on every message the list gets.
  SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tips));
  tips->list_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProcedure)));
}

}  // namespace fw
