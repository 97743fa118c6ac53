// What the classic open dialog (GetOpenFileNameW, Explorer style, more
// than one file allowed) leaves in the program's buffer. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

// The choice as a list that ends in two NULs: "path\0\0" for one file,
// "folder\0name\0name\0\0" for several. `file_offset` is the dialog's
// nFileOffset. One file is followed by a single NUL only, so whatever the
// buffer held behind it (a longer initial name) is left out.
std::wstring ClassicDialogResult(const std::wstring& buffer, WORD file_offset);

}  // namespace fw
