// Steps and reads that the Win32 tests share when they run the main dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "resource.h"
#include "ui/repair_dialog.h"
#include "window_script.h"

namespace vornak::testing {

inline bool IsMainDialog(HWND top) { return GetDlgItem(top, IDC_FILE_LIST) != nullptr; }

// Confirms the disclaimer, which comes before the main dialog.
inline bool ConfirmDisclaimer(HWND top) {
  if (IsMainDialog(top)) return false;
  PostMessageA(top, WM_COMMAND, IDOK, 0);
  return true;
}

// The rows of the dialog's list box `id`, read straight from the system.
inline std::vector<std::string> Rows(HWND dialog, int id) {
  const HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> rows;
  const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string row(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    row.resize(static_cast<std::size_t>(
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()))));
    rows.push_back(row);
  }
  return rows;
}

// Runs the main dialog as a person would: confirms the disclaimer, hands
// the dialog to `act` once it is up, then cancels it. Returns DoModal's
// result; `left` as WindowScript::Play gives it.
inline INT_PTR RunMainDialog(const std::function<void(HWND main)>& act, std::size_t& left) {
  WindowScript script({ConfirmDisclaimer, [&](HWND top) {
                         if (!IsMainDialog(top)) return false;
                         act(top);
                         PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
                         return true;
                       }});
  CRepairDialog dialog;
  return script.Play([&] { return dialog.DoModal(); }, left);
}

}  // namespace vornak::testing
