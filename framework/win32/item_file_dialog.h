// Inside the Win32 backend: the open dialog of Windows Vista and later (the
// "item" dialog, with its navigation pane and search), for CFileDialog.
#pragma once

#include <string>

#include "framework/win_defs.h"

namespace fw {

struct ItemDialogRequest {
  HWND owner = nullptr;
  std::wstring filter;             // the classic form: description, NUL, patterns, NUL...
  UINT filter_index = 0;           // 1-based; 0 for the first
  std::wstring default_extension;  // without its dot
  std::wstring title;
  std::wstring folder;
  std::wstring initial_name;
  DWORD flags = 0;  // OFN_ALLOWMULTISELECT and OFN_FILEMUSTEXIST are read
};

enum class ItemDialogOutcome { kUnavailable, kCancelled, kChosen };

// Shows the dialog centred over its owner. kUnavailable when the system
// has none (Windows XP): the caller shows the classic one instead. On
// kChosen, `result` holds the choice as the classic dialog gives it, in
// UTF-8: one full path, or the folder followed by the names, each ended by
// a NUL, then one more NUL. A name from another folder (a search's result)
// stands as its full path.
ItemDialogOutcome ShowItemFileDialog(const ItemDialogRequest& request, std::string& result);

}  // namespace fw
