/*
 * Turns the UTF-16 text of compiled resources into UTF-8, and tells numbered fields from named
 * ones.
 */
#include "framework/qt/byte_reader.h"

namespace fw {

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ByteReader::Utf16String() {
  std::string out;
  // A read past the end gives 0, so a string without its terminator also stops here.
  for (std::uint32_t unit = U16(); unit != 0 && !failed_; unit = U16()) {
    if (unit >= 0xD800 && unit < 0xDC00) {
      const std::uint32_t low = U16();
      // The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, unit);
  }
  return out;
}

ByteReader::NameOrOrdinal ByteReader::NameOrOrdinalField() {
  NameOrOrdinal field;
  // Only peeks: without the 0xFFFF marker these two bytes are the string's first unit and must
  // stay unread.
  if (Has(2) && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
    at_ += 2;
    field.ordinal = U16();
  } else {
    field.name = Utf16String();
  }
  return field;
}

}  // namespace fw
