#include "framework/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "names/path_rules.h"

// The walk over a file dialog's result, the same on both systems.
namespace {

// The program's buffer when it brings none of its own: one full path.
constexpr std::size_t kDefaultBufferLength = 260;

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize,
                         BOOL bVistaStyle)
    : m_bVistaStyle(bVistaStyle),
      filter_(lpszFilter != nullptr ? lpszFilter : ""),
      default_extension_(lpszDefExt != nullptr ? lpszDefExt : ""),
      initial_name_(lpszFileName != nullptr ? lpszFileName : ""),
      parent_(pParentWnd) {
  (void)bOpenFileDialog;  // only open dialogs are used
  (void)dwSize;           // the structure is always the system's own
  m_ofn = OPENFILENAME{};
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  own_buffer_.assign(kDefaultBufferLength, '\0');
  own_buffer_.replace(0, std::min(initial_name_.size(), kDefaultBufferLength - 1), initial_name_);
  m_ofn.lpstrFile = own_buffer_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(own_buffer_.size());
  FillSystemFields();
}

void CFileDialog::StoreResult(const std::string& result) {
  result_ = result;
  if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0) return;
  const std::size_t fits = std::min<std::size_t>(result.size(), m_ofn.nMaxFile);
  std::memcpy(m_ofn.lpstrFile, result.data(), fits);
  if (fits < result.size()) {
    // End the list inside the buffer.
    m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    if (m_ofn.nMaxFile >= 2) m_ofn.lpstrFile[m_ofn.nMaxFile - 2] = '\0';
  }
}

POSITION CFileDialog::GetStartPosition() const {
  return result_.empty() || result_.front() == '\0'
             ? nullptr
             : reinterpret_cast<POSITION>(const_cast<char*>(result_.data()));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* at = reinterpret_cast<const char*>(pos);
  const std::string directory(result_.c_str());
  const char* after_directory = result_.c_str() + directory.size() + 1;
  if (*after_directory == '\0') {  // one full path
    pos = nullptr;
    return CString(directory);
  }
  if (at == result_.c_str()) at = after_directory;
  const std::string name(at);
  const char* next = at + name.size() + 1;
  pos = *next == '\0' ? nullptr : reinterpret_cast<POSITION>(const_cast<char*>(next));
  return CString(vornak::IsFullPath(name) ? name : vornak::JoinPath(directory, name));
}
