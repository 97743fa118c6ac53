// CString: a byte string, as the dialogs hold texts and paths. The bytes
// are kept exactly as given; a file name that is not valid UTF-8 survives.
#pragma once

#include <algorithm>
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
  TCHAR operator[](int index) const { return bytes_[static_cast<std::size_t>(index)]; }

  // printf formatting; %s takes an LPCTSTR (pass a CString through a cast).
  void Format(LPCTSTR format, ...);
  // Loads string resource `id`; FALSE (and empty) when there is none.
  BOOL LoadString(UINT id);

  // A writable buffer of at least `min_length` characters plus terminator.
  // Its contents count up to the first NUL after ReleaseBuffer(), or up to
  // `new_length` when given.
  LPTSTR GetBuffer(int min_length);
  void ReleaseBuffer(int new_length = -1);

  int Find(TCHAR ch, int start = 0) const;
  int ReverseFind(TCHAR ch) const;
  CString Left(int count) const { return CString(bytes_.substr(0, Clamp(count))); }
  CString Mid(int first) const { return CString(bytes_.substr(Clamp(first))); }
  CString Right(int count) const {
    return CString(bytes_.substr(bytes_.size() - Clamp(count)));
  }

  CString& operator+=(const CString& other) {
    bytes_ += other.bytes_;
    return *this;
  }
  CString& operator+=(TCHAR ch) {
    bytes_ += ch;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend bool operator==(const CString& a, const CString& b) { return a.bytes_ == b.bytes_; }

 private:
  std::size_t Clamp(int n) const {
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), bytes_.size());
  }

  std::string bytes_;
};
