// The program's icon at the sizes Windows asks for on displays of 100 to
// 200 percent and beyond: each size has an image drawn for it, so a scaled
// display never shows a stretched 32-pixel one.
#include <gtest/gtest.h>
#include <windows.h>

#include "main_dialog_steps.h"
#include "resource.h"

namespace vornak::testing {
namespace {

// The width of the image that Windows picks from the icon group for a
// `size`-pixel icon.
LONG WidthChosenFor(int size) {
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC group_resource = FindResourceA(module, MAKEINTRESOURCEA(IDI_PROGRAM_ICON),
                                             MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  if (group_resource == nullptr) return 0;
  auto* group = static_cast<PBYTE>(LockResource(LoadResource(module, group_resource)));
  const int id = LookupIconIdFromDirectoryEx(group, TRUE, size, size, LR_DEFAULTCOLOR);
  const HRSRC image_resource =
      FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
  if (image_resource == nullptr) return 0;
  const auto* header =
      static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, image_resource)));
  return header->biWidth;
}

TEST(Win32Icon, EverySystemSizeHasItsOwnImage) {
  // 16 and 24: the small icon at 100 and 150 percent; 32, 48 and 64: the
  // large one at 100, 150 and 200 percent; 128 for the shell's big views.
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    EXPECT_EQ(WidthChosenFor(size), size) << "a " << size << "-pixel icon";
  }
}

LONG IconWidth(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST(Win32Icon, TheWindowsSmallIconIsTheImageDrawnForItsSize) {
  LONG small = 0, big = 0;
  std::size_t left = 0;
  RunMainDialog(
      [&](HWND top) {
        small = IconWidth(reinterpret_cast<HICON>(SendMessageA(top, WM_GETICON, ICON_SMALL, 0)));
        big = IconWidth(reinterpret_cast<HICON>(SendMessageA(top, WM_GETICON, ICON_BIG, 0)));
      },
      left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(small, GetSystemMetrics(SM_CXSMICON)) << "not the large image shrunk";
  EXPECT_EQ(big, GetSystemMetrics(SM_CXICON));
}

// A window moved to a monitor of another scale, or whose monitor's scale
// the user changed, is told its new DPI: its icons follow, at the sizes the
// system gives for that DPI, while the system's own metrics stay those of
// the DPI the program started at.
TEST(Win32Icon, TheWindowsIconsFollowItsDpi) {
  using MetricsForDpi = int(WINAPI*)(int, UINT);
  const auto metrics_for_dpi = reinterpret_cast<MetricsForDpi>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
  ASSERT_NE(metrics_for_dpi, nullptr) << "this Windows has no metrics by DPI";
  const UINT dpi = GetSystemMetrics(SM_CXICON) == 64 ? 96 : 192;
  const int big_side = metrics_for_dpi(SM_CXICON, dpi);
  const int small_side = metrics_for_dpi(SM_CXSMICON, dpi);
  ASSERT_NE(big_side, GetSystemMetrics(SM_CXICON)) << "the DPI tried is the system's";
  LONG small = 0, big = 0;
  std::size_t left = 0;
  RunMainDialog(
      [&](HWND top) {
        RECT placed{};
        GetWindowRect(top, &placed);
        SendMessageA(top, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&placed));
        small = IconWidth(reinterpret_cast<HICON>(SendMessageA(top, WM_GETICON, ICON_SMALL, 0)));
        big = IconWidth(reinterpret_cast<HICON>(SendMessageA(top, WM_GETICON, ICON_BIG, 0)));
      },
      left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(big, big_side) << "at " << dpi << " DPI";
  EXPECT_EQ(small, small_side) << "at " << dpi << " DPI";
}

}  // namespace
}  // namespace vornak::testing
