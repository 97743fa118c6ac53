// CFileDialog over the system's own GetOpenFileName.
#include "framework/file_dialog.h"

#include <algorithm>
#include <cstring>

#include "framework/win32/centre.h"
#include "framework/win32/com_apartment.h"
#include "framework/wnd.h"

namespace {
// The system dialog writes into a buffer that fits any selection, as later
// versions of the classic framework arrange; the program's own buffer then
// receives what fits, and the walk still sees every file.
constexpr std::size_t kSystemBufferLength = std::size_t{1} << 20;

// As the classic framework's hook does: the dialog, once laid out, is
// centred over the window that opened it. The hook sits in a child of the
// real dialog.
UINT_PTR CALLBACK CentringHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
    fw::CentreOverOwner(GetParent(hook));
  }
  return 0;
}

}  // namespace

void CFileDialog::FillSystemFields() {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags |= OFN_ENABLESIZING;
  // The system wants the extension without its dot and the filter with
  // NULs where the program writes bars.
  default_extension_.erase(0, default_extension_.find_first_not_of('.'));
  m_ofn.lpstrDefExt = default_extension_.empty() ? nullptr : default_extension_.c_str();
  std::replace(filter_.begin(), filter_.end(), '|', '\0');
  m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
}

INT_PTR CFileDialog::DoModal() {
  std::string chosen(kSystemBufferLength, '\0');
  if (m_ofn.lpstrFile != nullptr)
    chosen.replace(0, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile), m_ofn.lpstrFile);
  OPENFILENAME request = m_ofn;
  request.lpstrFile = chosen.data();
  request.nMaxFile = static_cast<DWORD>(chosen.size());
  request.hwndOwner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
  request.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
  request.lpfnHook = CentringHook;
  // The dialog shows the shell's namespace, whose extensions are COM objects.
  fw::JoinComApartment();
  if (!GetOpenFileName(&request)) {
    result_.clear();
    return IDCANCEL;
  }
  // The result ends at its first pair of NULs.
  std::size_t end = 0;
  while (end + 1 < chosen.size() && !(chosen[end] == '\0' && chosen[end + 1] == '\0')) ++end;
  StoreResult(chosen.substr(0, end + 2));
  return IDOK;
}
