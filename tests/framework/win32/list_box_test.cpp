// The system's list box behind CListBox: rows in the order of its LBS_SORT
// style, whatever their case, and every name's bytes handed back as given.
#include "framework/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_dialog_steps.h"
#include "resource.h"
#include "ui/repair_dialog.h"
#include "window_script.h"

namespace vornak::testing {
namespace {

TEST(Win32ListBox, KeepsCaseInsensitiveOrderAndTheNamesBytes) {
  // Two pairs differ only in case. Plain byte order would put "Banana" before "apple", so it
  // cannot pass for the order checked below.
  const std::vector<std::string> added = {"cherry",
                                          "Banana",
                                          "apple",
                                          "Apple",
                                          "banana",
                                          "Ferien_\xe6\x97\xa5\xe6\x9c\xac.avi",
                                          "Vid\xc3\xa9os.avi"};
  std::vector<std::string> rows;
  // Each starts at a value its check rejects: LB_ERR is -1, and an emptied list counts 0.
  int out_of_range_select = 0, out_of_range_text = 0, count_after_reset = -1;
  std::size_t left = 0;
  RunMainDialog(
      [&](HWND top) {
        CListBox list;
        list.m_hWnd = GetDlgItem(top, IDC_FILE_LIST);
        for (const std::string& row : added) list.AddString(row.c_str());
        for (int i = 0; i < list.GetCount(); ++i) {
          CString text;
          list.GetText(i, text);
          rows.push_back(text.str());
        }
        // Rows count from 0, so with seven rows the index passed here is 7, one past the last.
        out_of_range_select = list.SetCurSel(list.GetCount());
        CString text;
        out_of_range_text = list.GetText(list.GetCount(), text);
        list.ResetContent();
        count_after_reset = list.GetCount();
        // The window belongs to the dialog, so the wrapper gives up the handle before it goes out
        // of scope.
        list.m_hWnd = nullptr;
      },
      left);
  ASSERT_EQ(left, 0u);

  // Both sides are sorted by bytes, which leaves the list's own order out of this comparison.
  std::vector<std::string> sorted_as_given = added;
  std::sort(sorted_as_given.begin(), sorted_as_given.end());
  std::vector<std::string> shown = rows;
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, sorted_as_given) << "every row, each with its own bytes";
  // Stops here on a wrong count, as rows.front() below needs at least one row.
  ASSERT_EQ(rows.size(), added.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // CSTR_LESS_THAN is 1 and CSTR_EQUAL 2, so "apple" and "Apple" may stand either way round.
    EXPECT_LE(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, rows[i - 1].c_str(), -1,
                             rows[i].c_str(), -1),
              CSTR_EQUAL)
        << rows[i - 1] << " before " << rows[i];
  }
  EXPECT_EQ(
      CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, rows.front().c_str(), -1, "APPLE", -1),
      CSTR_EQUAL);
  EXPECT_EQ(out_of_range_select, LB_ERR);
  EXPECT_EQ(out_of_range_text, LB_ERR);
  EXPECT_EQ(count_after_reset, 0);
}

}  // namespace
}  // namespace vornak::testing
