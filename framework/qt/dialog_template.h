// A dialog template of the resource script, as compiled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/win_defs.h"

namespace fw {

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = 0;
  WORD class_atom = 0;     // 0x80 button, 0x82 static, 0x83 list box...
  std::string class_name;  // when the class is given by name
  std::string text;
  WORD text_ordinal = 0;  // an icon's resource number, for SS_ICON
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  int font_points = 0;
  std::string font_face;
  std::vector<DialogItemTemplate> items;
};

inline constexpr WORD kButtonClass = 0x80;
inline constexpr WORD kStaticClass = 0x82;
inline constexpr WORD kListBoxClass = 0x83;

// Dialog resource `id`, or nothing when it is missing or damaged.
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);

}  // namespace fw
