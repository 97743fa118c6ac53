// The Windows types, messages and style bits that the dialogs and the
// resource templates speak in. On Windows they are the system's own; on
// Linux this is the stand-in for <windows.h>, with the values of the binary
// formats and messages themselves, so compiled templates read as they would
// on Windows.
#pragma once

#include <cstdint>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the other system headers need its types.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

inline constexpr UINT ID_HELP = 0xE146;

// The names of files dropped on a window, in UTF-8 (the program's own
// bytes) whatever the ANSI code page: read with DragQueryFileW. With index
// 0xFFFFFFFF the count; else the length of path `index` in bytes without
// its terminator, copied into `buffer` (cut to `size` - 1 bytes and
// terminated) when one is given.
#undef DragQueryFile
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);

// A verb ("open") on a document or URL given in UTF-8, performed with
// ShellExecuteW: no text passes through the ANSI code page.
#undef ShellExecute
HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show);

#else  // the Linux stand-in

namespace fw {
class Window;
class Icon;
class Menu;
class Painter;
class DroppedFiles;
}  // namespace fw

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;
using HWND = fw::Window*;
using HICON = const fw::Icon*;
using HCURSOR = HICON;
using HDC = fw::Painter*;
using HMENU = fw::Menu*;
using HDROP = fw::DroppedFiles*;
using HINSTANCE = void*;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// Messages.
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_APP = 0x8000;

// Notification codes carried in WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT STN_CLICKED = 0;

// Command identifiers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT SC_CLOSE = 0xF060;

// Window and control styles that the templates use.
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// A window's own bits, the same as a control's group and tab stop.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD BS_TYPEMASK = 0x0F;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD LBS_SORT = 0x0002;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// Icons and metrics.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

// Message boxes.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT MB_OK = 0x0000;

// List boxes.
inline constexpr int LB_ERR = -1;

// Shell: performs a verb ("open") on a document or URL; a URL opens in the
// user's default browser.
inline constexpr int SW_SHOW = 5;
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters,
                       LPCTSTR lpDirectory, int nShowCmd);

// Milliseconds since some fixed moment, wrapping after 49 days.
DWORD GetTickCount();

int GetSystemMetrics(int index);

// Files dropped on a window: with index 0xFFFFFFFF the count; else the
// length of path `index` without its terminator, copied into `buffer`
// (cut to `size` - 1 bytes and terminated) when one is given.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

// The file-open dialog's parameters.
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
  DWORD Flags = 0;
  LPTSTR lpstrFile = nullptr;  // receives the result
  DWORD nMaxFile = 0;          // its size in characters
  LPCTSTR lpstrDefExt = nullptr;
  LPCTSTR lpstrTitle = nullptr;
  LPCTSTR lpstrInitialDir = nullptr;
};

struct RECT {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};
using LPCRECT = const RECT*;

#endif  // _WIN32

struct PositionTag;
using POSITION = PositionTag*;  // an opaque cursor into a collection

#define afx_msg
