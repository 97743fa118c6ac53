#include "framework/qt/resources.h"

#include "framework/cstring.h"
#include "framework/qt/byte_reader.h"
#include "names/utf8.h"

namespace fw {

namespace {

struct Entry {
  WORD type = 0, id = 0;
  std::span<const unsigned char> data;
};

// Calls `visit` with each entry until it returns true.
template <typename Visit>
void ForEachResource(Visit visit) {
  const ResourceBytes module = ModuleResourceBytes();
  ByteReader reader({module.data, module.size});
  // Each entry: data size, header size, type, name, then the data itself,
  // both parts padded to four bytes.
  while (!reader.AtEnd()) {
    const std::size_t start = reader.offset();
    const std::uint32_t data_size = reader.U32();
    const std::uint32_t header_size = reader.U32();
    const auto entry_type = reader.NameOrOrdinalField();
    const auto entry_name = reader.NameOrOrdinalField();
    if (reader.failed() || header_size < 8) break;
    reader.Skip(start + header_size - reader.offset());
    const auto data = reader.Take(data_size);
    reader.AlignTo(4);
    if (reader.failed()) break;
    if (visit(Entry{entry_type.ordinal, entry_name.ordinal, data})) break;
  }
}

}  // namespace

std::span<const unsigned char> FindResourceData(WORD type, WORD id) {
  std::span<const unsigned char> found;
  ForEachResource([&](const Entry& entry) {
    if (entry.type != type || entry.id != id) return false;
    found = entry.data;
    return true;
  });
  return found;
}

WORD LowestResourceId(WORD type) {
  WORD lowest = 0;
  ForEachResource([&](const Entry& entry) {
    if (entry.type == type && entry.id != 0 && (lowest == 0 || entry.id < lowest))
      lowest = entry.id;
    return false;
  });
  return lowest;
}

std::string LoadStringResource(UINT id) {
  // Strings live in blocks of sixteen, each a length-prefixed UTF-16 text.
  const auto block = FindResourceData(kResourceString, static_cast<WORD>(id / 16 + 1));
  ByteReader reader(block);
  for (UINT index = 0; index < id % 16; ++index) reader.Skip(2u * reader.U16());
  std::string text;
  for (std::uint16_t length = reader.U16(); length > 0 && !reader.failed(); --length) {
    vornak::AppendUtf8(text, reader.U16());
  }
  return text;
}

}  // namespace fw
