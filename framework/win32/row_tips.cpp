#include "framework/win32/row_tips.h"

#include <commctrl.h>

#include <string>

namespace fw {

namespace {

constexpr char kTipsProperty[] = "fw.rowtips";

// What one list needs: its own window procedure, its tooltip and the row
// the tooltip shows, if any.
struct RowTips {
  WNDPROC list_procedure = nullptr;
  HWND tooltip = nullptr;
  int row = -1;
};

// The tool as comctl32 5 takes it too: without the fields later versions added.
TOOLINFOA Tool(HWND list, char* text = nullptr) {
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
  tool.hwnd = list;
  tool.lpszText = text;
  return tool;
}

// The row's text when it is wider than the list can show, else nothing.
std::string CutOffText(HWND list, int row) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length == LB_ERR || length == 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()))));
  RECT client;
  GetClientRect(list, &client);
  const HDC dc = GetDC(list);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  // The list box keeps a couple of pixels on the left of its text.
  return extent.cx + 2 > client.right - client.left ? text : std::string();
}

// Made when a row first needs it: most lists never cut a row off.
HWND CreateTooltip(HWND list) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  const HWND tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                       WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
  if (tooltip == nullptr) return nullptr;
  TOOLINFOA tool = Tool(list, const_cast<char*>(""));
  SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return tooltip;
}

void Hide(RowTips& tips, HWND list) {
  if (tips.tooltip == nullptr) return;
  TOOLINFOA tool = Tool(list);
  SendMessageA(tips.tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  tips.row = -1;
}

void ShowRowUnderMouse(RowTips& tips, HWND list, LPARAM at) {
  const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, at);
  const int row = HIWORD(hit) == 0 ? LOWORD(hit) : -1;
  if (row == tips.row) return;
  std::string text = row >= 0 ? CutOffText(list, row) : std::string();
  if (text.empty()) {
    Hide(tips, list);
    return;
  }
  if (tips.tooltip == nullptr) tips.tooltip = CreateTooltip(list);
  if (tips.tooltip == nullptr) return;
  tips.row = row;
  TOOLINFOA tool = Tool(list, text.data());
  SendMessageA(tips.tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  // Laid over the row itself, its text where the row's text starts.
  RECT item;
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageA(tips.tooltip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&item));
  POINT corner{item.left, item.top};
  ClientToScreen(list, &corner);
  SendMessageA(tips.tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
  SendMessageA(tips.tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, list, 0};
  TrackMouseEvent(&leave);
}

BOOL CALLBACK AddToListBox(HWND child, LPARAM) {
  char name[16];
  if (GetClassNameA(child, name, sizeof name) > 0 && lstrcmpiA(name, "ListBox") == 0) {
    AddRowTips(child);
  }
  return TRUE;
}

LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tips = static_cast<RowTips*>(GetPropA(list, kTipsProperty));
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
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropA(list, kTipsProperty);
      if (tips->tooltip != nullptr) DestroyWindow(tips->tooltip);
      delete tips;
      break;
    default:
      break;
  }
  return CallWindowProcA(original, list, message, wParam, lParam);
}

}  // namespace

void AddRowTipsToListBoxes(HWND dialog) { EnumChildWindows(dialog, AddToListBox, 0); }

void AddRowTips(HWND list) {
  auto* tips = new RowTips{nullptr, nullptr, -1};
  SetPropA(list, kTipsProperty, tips);
  tips->list_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProcedure)));
}

}  // namespace fw
