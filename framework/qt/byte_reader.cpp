/*
 * Decodes the variable-length strings and name-or-number fields of resource data, giving UTF-8
 * text or an ordinal.
 */
#include "framework/qt/byte_reader.h"

#include "names/utf8.h"

namespace fw {

std::string ByteReader::Utf16String() {
  std::string out;
  for (std::uint32_t unit = U16(); unit != 0 && !failed_; unit = U16()) {
    if (unit >= 0xD800 && unit < 0xDC00) {
      const std::uint32_t low = U16();
      // The pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    vornak::AppendUtf8(out, unit);
  }
  return out;
}

ByteReader::NameOrOrdinal ByteReader::NameOrOrdinalField() {
  NameOrOrdinal field;
  if (Has(2) && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
    at_ += 2;
    field.ordinal = U16();
  } else {
    field.name = Utf16String();
  }
  return field;
}

}  // namespace fw
