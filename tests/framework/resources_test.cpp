// The compiled resource script, as the program reads it at run time.
#include "framework/qt/resources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/qt/byte_reader.h"
#include "framework/qt/dialog_template.h"
#include "resource.h"

namespace vornak::testing {
namespace {

// Sizes are in dialog units, as the template holds them, not in pixels.
TEST(Resources, DialogTemplatesReadAsWritten) {
  struct Case {
    UINT id;
    int cx, cy;
    const char* caption;
    std::size_t items;
    DWORD ex_style;
  };
  for (const Case& c : {Case{IDD_MAIN_DIALOG, 318, 206, "Vornak", 10, 0x00040000},
                        Case{IDD_ABOUT_DIALOG, 235, 55, "About Vornak", 4, 0}}) {
    SCOPED_TRACE(c.caption);
    const auto dialog = fw::LoadDialogTemplate(c.id);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, c.cx);
    EXPECT_EQ(dialog->cy, c.cy);
    EXPECT_EQ(dialog->caption, c.caption);
    EXPECT_EQ(dialog->font_points, 8);
    EXPECT_EQ(dialog->font_face, "MS Sans Serif");
    EXPECT_EQ(dialog->items.size(), c.items);
    EXPECT_EQ(dialog->ex_style, c.ex_style);
    EXPECT_EQ(dialog->style & DS_CENTER, 0u) << "placed at 0,0 and centred by the framework";
  }
  // An id with no template gives no value, rather than a dialog without items.
  EXPECT_FALSE(fw::LoadDialogTemplate(999).has_value());
}

// The order matters beyond this test, since the dialog manager moves the Tab key through controls
// in template order. Three items share the id -1, so an id does not always single out an item.
TEST(Resources, MainDialogControlsInTemplateOrder) {
  const auto dialog = fw::LoadDialogTemplate(IDD_MAIN_DIALOG);
  ASSERT_TRUE(dialog.has_value());
  std::vector<int> ids;
  for (const auto& item : dialog->items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<int>{IDC_SELECT_FILES, IDOK, IDCANCEL, IDC_HOME_PAGE_LINK, -1,
                                   IDC_FILE_LIST, -1, IDC_PROGRESS_LIST, -1, IDC_VENDOR_ICON}));
  // Index 5 is IDC_FILE_LIST and index 9, below, IDC_VENDOR_ICON, as the list of ids above has
  // them.
  const auto& list = dialog->items[5];
  EXPECT_EQ(list.class_atom, fw::kListBoxClass);
  EXPECT_NE(list.style & LBS_SORT, 0u);
  EXPECT_NE(list.style & WS_VSCROLL, 0u);
  // With no horizontal scroll bar, a row wider than the box is cut off.
  EXPECT_EQ(list.style & WS_HSCROLL, 0u);
  const auto& icon = dialog->items[9];
  // The static control's type is a number in the low bits, not a flag, so it is masked out and
  // compared whole. SS_NOTIFY is a flag of its own, and without it the icon would not report
  // clicks to the dialog.
  EXPECT_EQ(icon.style & SS_TYPEMASK, SS_ICON);
  EXPECT_NE(icon.style & SS_NOTIFY, 0u);
  EXPECT_EQ(icon.text_ordinal, IDI_PROGRAM_ICON);
}

TEST(Resources, StringTableHasTheAboutEntryAndNoTitle) {
  // The "&" is kept as written; it marks the menu item's access key.
  EXPECT_EQ(fw::LoadStringResource(IDS_ABOUT_MENU_ITEM), "&About Vornak...");
  // A string that is not in the table reads as empty, so these two lines check that the ids have
  // no entry.
  EXPECT_EQ(fw::LoadStringResource(0xE000), "") << "the title comes from the executable";
  EXPECT_EQ(fw::LoadStringResource(100), "");
}

// Widens ASCII text to little-endian UTF-16 by putting a zero byte after each character: "1,"
// becomes 31 00 2C 00. Other characters would come out wrong.
std::string Utf16(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(Resources, VersionBlockNamesVersionOneZeroZeroOne) {
  const auto data = fw::FindResourceData(fw::kResourceVersion, 1);
  ASSERT_FALSE(data.empty());
  // The size is passed because the block is full of zero bytes, and a C string would end at the
  // first.
  const std::string block(reinterpret_cast<const char*>(data.data()), data.size());
  // The fixed part: signature, then file and product versions.
  const std::size_t fixed = block.find("\xBD\x04\xEF\xFE");
  // Must stop the test here: npos + 8 would wrap round to 7 and read from the wrong place.
  ASSERT_NE(fixed, std::string::npos);
  // Skips two 4-byte fields, the signature and the structure's own version. Each version after
  // them is two numbers, with the major part in the high 16 bits of the first: 0x00010000 is 1.0
  // and 0x00000001 is 0.1.
  fw::ByteReader reader(data.subspan(fixed + 8));
  EXPECT_EQ(reader.U32(), 0x00010000u);  // file version 1.0
  EXPECT_EQ(reader.U32(), 0x00000001u);  //              .0.1
  EXPECT_EQ(reader.U32(), 0x00010000u);  // product version
  EXPECT_EQ(reader.U32(), 0x00000001u);
  for (const char* text :
       {"040904B0", "Vornak MFC Application", "Vornak", "Vornak.EXE", "Vornak Application",
        "1, 0, 0, 1", "LegalCopyright", "CompanyName", "LegalTrademarks", "Translation"}) {
    EXPECT_NE(block.find(Utf16(text)), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vornak::testing
