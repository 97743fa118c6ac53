// CFileDialog over the system's own open dialog: the current one where the
// system has it, else GetOpenFileName; both in their wide forms, so the
// chosen names come back whole whatever the ANSI code page.
#include "framework/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/win32/centre.h"
#include "framework/win32/classic_dialog_result.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/item_file_dialog.h"
#include "framework/wnd.h"
#include "names/utf16.h"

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

namespace {

// The wide form of one of m_ofn's strings; `whole` keeps the NULs inside
// (a filter's), up to the pair that ends it.
std::wstring Wide(LPCSTR text, bool whole = false) {
  if (text == nullptr) return {};
  std::size_t length = std::strlen(text);
  if (whole) {
    while (text[length + 1] != '\0') length += 1 + std::strlen(text + length + 1);
    length += 1;
  }
  return vornak::Utf16(std::string_view(text, length));
}

LPCWSTR OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

INT_PTR CFileDialog::DoModal() {
  std::wstring chosen(kSystemBufferLength, L'\0');
  if (m_ofn.lpstrFile != nullptr) {
    const std::wstring initial =
        vornak::Utf16(std::string_view(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
    chosen.replace(0, initial.size(), initial);
  }
  const std::wstring filter = Wide(m_ofn.lpstrFilter, true), extension = Wide(m_ofn.lpstrDefExt),
                     title = Wide(m_ofn.lpstrTitle), folder = Wide(m_ofn.lpstrInitialDir);
  const HWND owner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
  if (m_bVistaStyle) {
    const fw::ItemDialogRequest request{.owner = owner,
                                        .filter = filter,
                                        .filter_index = m_ofn.nFilterIndex,
                                        .default_extension = extension,
                                        .title = title,
                                        .folder = folder,
                                        .initial_name = chosen.c_str(),
                                        .flags = m_ofn.Flags};
    std::string result;
    switch (fw::ShowItemFileDialog(request, result)) {
      case fw::ItemDialogOutcome::kChosen:
        StoreResult(result);
        return IDOK;
      case fw::ItemDialogOutcome::kCancelled:
        result_.clear();
        return IDCANCEL;
      case fw::ItemDialogOutcome::kUnavailable:
        break;  // Windows XP
    }
  }
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  request.nFilterIndex = m_ofn.nFilterIndex;
  request.lpstrFile = chosen.data();
  request.nMaxFile = static_cast<DWORD>(chosen.size());
  request.lpstrInitialDir = OrNull(folder);
  request.lpstrTitle = OrNull(title);
  request.lpstrDefExt = OrNull(extension);
  request.Flags = m_ofn.Flags | OFN_EXPLORER | OFN_ENABLEHOOK;
  request.lpfnHook = CentringHook;
  // The dialog shows the shell's namespace, whose extensions are COM objects.
  fw::JoinComApartment();
  if (!GetOpenFileNameW(&request)) {
    result_.clear();
    return IDCANCEL;
  }
  StoreResult(vornak::Utf8(fw::ClassicDialogResult(chosen, request.nFileOffset)));
  return IDOK;
}
