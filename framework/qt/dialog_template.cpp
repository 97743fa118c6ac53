/*
 * Decodes a compiled dialog resource into a DialogTemplate. The header is read first and supplies
 * the item count, then the items follow in order through the same ByteReader, so each field must
 * be read in its stored sequence.
 */
#include "framework/qt/dialog_template.h"

#include "framework/qt/byte_reader.h"
#include "framework/qt/resources.h"

namespace fw {

namespace {

// Classic DIALOG templates; an extended one starts 1, 0xFFFF.
bool ReadHeader(ByteReader& in, DialogTemplate& dialog, int& item_count) {
  dialog.style = in.U32();
  if (dialog.style == 0xFFFF0001) return false;  // extended templates are not used
  dialog.ex_style = in.U32();
  item_count = in.U16();
  dialog.x = in.I16();
  dialog.y = in.I16();
  dialog.cx = in.I16();
  dialog.cy = in.I16();
  const auto menu = in.NameOrOrdinalField();
  const auto window_class = in.NameOrOrdinalField();
  dialog.caption = in.Utf16String();
  // The font fields are stored only under this style bit; reading them without it would swallow
  // the start of the first item.
  if (dialog.style & DS_SETFONT) {
    dialog.font_points = in.U16();
    dialog.font_face = in.Utf16String();
  }
  return !in.failed() && menu.ordinal == 0 && menu.name.empty() && window_class.name.empty();
}

DialogItemTemplate ReadItem(ByteReader& in) {
  // Items start on 4-byte boundaries: offset 50 moves to 52.
  in.AlignTo(4);
  DialogItemTemplate item;
  item.style = in.U32();
  item.ex_style = in.U32();
  item.x = in.I16();
  item.y = in.I16();
  item.cx = in.I16();
  item.cy = in.I16();
  // Signed, so a stored 0xFFFF becomes -1.
  item.id = in.I16();
  auto window_class = in.NameOrOrdinalField();
  item.class_atom = window_class.ordinal;
  item.class_name = std::move(window_class.name);
  auto text = in.NameOrOrdinalField();
  item.text = std::move(text.name);
  item.text_ordinal = text.ordinal;
  in.Skip(in.U16());  // creation data
  return item;
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
  const auto data = FindResourceData(kResourceDialog, static_cast<WORD>(id));
  ByteReader in(data);
  DialogTemplate dialog;
  int item_count = 0;
  if (data.empty() || !ReadHeader(in, dialog, item_count)) return std::nullopt;
  for (int i = 0; i < item_count; ++i) dialog.items.push_back(ReadItem(in));
  // Failure is sticky and later reads give zeros, so one check after the loop covers every item.
  if (in.failed()) return std::nullopt;
  return dialog;
}

}  // namespace fw
