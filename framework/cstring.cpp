/*
 * GetBuffer hands out the string's own storage, and ReleaseBuffer then sets its length.
 */
#include "framework/cstring.h"

#include <cstring>

#include "framework/string_resource.h"

LPTSTR CString::GetBuffer(int min_length) {
  if (min_length > GetLength()) bytes_.resize(static_cast<std::size_t>(min_length));
  return bytes_.data();
}

void CString::ReleaseBuffer(int new_length) {
  bytes_.resize(new_length >= 0 ? static_cast<std::size_t>(new_length)
                                : std::strlen(bytes_.c_str()));
}

BOOL CString::LoadString(UINT id) {
  *this = CString(fw::LoadStringResource(id));
  // A resource that loads as empty text gives FALSE too.
  return IsEmpty() ? FALSE : TRUE;
}
