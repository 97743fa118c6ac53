// CString: a byte string, as the dialogs hold texts and paths. The bytes
// are kept exactly as given; a file name that is not valid UTF-8 survives.
#pragma once

#include <string>
#include <string_view>

#include "framework/win_defs.h"

class CString {
 public:
  CString() = default;
  CString(LPCTSTR text) : bytes_(text != nullptr ? text : "") {}  // NOLINT: as in the dialogs
  CString(std::string bytes) : bytes_(std::move(bytes)) {}        // NOLINT
  CString(std::string_view bytes) : bytes_(bytes) {}              // NOLINT

  operator LPCTSTR() const { return bytes_.c_str(); }  // NOLINT
  const std::string& str() const { return bytes_; }

  int GetLength() const { return static_cast<int>(bytes_.size()); }
  BOOL IsEmpty() const { return bytes_.empty(); }
  void Empty() { bytes_.clear(); }

  // Loads string resource `id`; FALSE (and empty) when there is none.
  BOOL LoadString(UINT id);

  // A writable buffer of at least `min_length` characters plus terminator.
  // Its contents count up to the first NUL after ReleaseBuffer(), or up to
  // `new_length` when given.
  LPTSTR GetBuffer(int min_length);
  void ReleaseBuffer(int new_length = -1);

  friend bool operator==(const CString& a, const CString& b) { return a.bytes_ == b.bytes_; }

 private:
  std::string bytes_;
};
