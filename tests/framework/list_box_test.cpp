// The list boxes keep their rows in case-insensitive order, duplicates
// included, and hand back exactly the bytes they were given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScreen>
#include <QToolTip>

#include "framework/qt/list_order.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

// AddString puts a row after those that equal it but for case, so such rows stay in the order they
// were added: "Banana" came before "banana" and stays ahead of it.
TEST(ListBox, InsertsAtTheCaseInsensitiveSortedPlace) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    auto* list = static_cast<CListBox*>(main->Child(IDC_FILE_LIST)->Attachment());
    for (const char* row :
         {"cherry", "Banana", "apple", "Apple", "banana", "apple", "\xff\xfe.avi"}) {
      list->AddString(row);
    }
    // The last row is not valid UTF-8. It must come back byte for byte, which a plain round trip
    // through QString would not manage.
    EXPECT_EQ(Rows(main, IDC_FILE_LIST),
              (std::vector<std::string>{"apple", "Apple", "apple", "Banana", "banana", "cherry",
                                        "\xff\xfe.avi"}));
    // Seven rows have the indices 0 to 6, so 6 is the last valid one and 7 the first to give
    // LB_ERR.
    EXPECT_EQ(list->SetCurSel(6), 6);
    // Read from the Qt widget itself, to show that the selection reached the screen and not just
    // the CListBox.
    EXPECT_EQ(qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST))->currentRow(), 6);
    EXPECT_EQ(list->SetCurSel(7), LB_ERR);
    CString text;
    EXPECT_EQ(list->GetText(7, text), LB_ERR);
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
  });
}

TEST(ListBox, ARowWiderThanTheListShowsWhollyInItsTooltip) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    auto* list = static_cast<CListBox*>(main->Child(IDC_FILE_LIST)->Attachment());
    const std::string wide = "/media/captures/" + std::string(200, 'x') + "/tape 1.avi";
    list->AddString("/short.avi");
    // Added second but sorted first, as "/m" comes before "/s": the wide row is row 0 below and
    // the short one row 1.
    list->AddString(wide.c_str());
    auto* widget = qobject_cast<QListWidget*>(Control(main, IDC_FILE_LIST));
    ASSERT_NE(widget, nullptr);
    // Hovers over row `row` and returns the tooltip that comes up, if any.
    const auto tooltip_over = [widget](int row) {
      // visualItemRect gives viewport coordinates, so the event goes to the viewport and not to
      // the list. sendEvent returns once the event is handled, so the tooltip can be read at once,
      // with no hover delay to wait for.
      const QPoint at = widget->visualItemRect(widget->item(row)).center();
      QHelpEvent hover(QEvent::ToolTip, at, widget->viewport()->mapToGlobal(at));
      QApplication::sendEvent(widget->viewport(), &hover);
      return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    // The short row goes first: the tooltip is shared by the whole application, and one left up by
    // the wide row would be read as this row's.
    EXPECT_EQ(tooltip_over(1), "") << "a row that fits needs none";
    std::string shown = tooltip_over(0);
    // Wrapped into lines that fit the screen, and the whole row once joined.
    const QWidget* tip = nullptr;
    // QToolTip gives out its text but not its widget, so the label is looked up by the name of
    // Qt's internal class.
    for (const QWidget* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(widget->screen()->availableGeometry().contains(tip->frameGeometry()))
        << "a tooltip of " << tip->width() << " pixels";
    // The row holds no line break of its own, so taking out those of the wrapping must give the
    // exact row, the space in "tape 1.avi" included.
    std::erase(shown, '\n');
    EXPECT_EQ(shown, wide);
    EXPECT_EQ(widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "rows stay cut";
  });
}

TEST(ListBox, AFocusedEmptyListShowsItsFocus) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QWidget* list = Control(main, IDC_FILE_LIST);
    // A widget has the keyboard focus only while its window is active.
    main->widget()->activateWindow();
    // The focus starts on another control, so that the first picture shows the list without it.
    // The Tab reason matters because some styles mark only focus that came from the keyboard.
    Control(main, IDC_SELECT_FILES)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage unfocused = list->grab().toImage();
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(list->grab().toImage(), unfocused) << "nothing marks the focus";
  });
}

TEST(ListOrder, FoldsOnlyLetters) {
  EXPECT_LT(fw::CompareListText("apple", "Banana"), 0);
  EXPECT_EQ(fw::CompareListText("APPLE", "apple"), 0);
  // Digits compare one by one, not as numbers: '1' is below '2', so 10 comes before 2.
  EXPECT_LT(fw::CompareListText("Updated 10 x", "Updated 2 x"), 0);
  EXPECT_LT(fw::CompareListText("a", "ab"), 0);
  // '_' is 0x5F, between 'Z' (0x5A) and 'z' (0x7A), so folding to upper case would turn this order
  // round.
  EXPECT_LT(fw::CompareListText("_", "Z"), 0) << "letters compare as lower case";
}

}  // namespace
}  // namespace vornak::testing
