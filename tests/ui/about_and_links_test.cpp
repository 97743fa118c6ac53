// The About box from the system menu, and the two web links.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "build_settings.h"
#include "framework/qt/menu.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

// Searches at every depth below `window`, in the order findChildren gives. A label without text,
// such as one that shows only a picture, is left out, so a caller can compare the whole list with
// the texts a user reads.
std::vector<std::string> LabelTexts(QWidget* window) {
  std::vector<std::string> texts;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
  }
  return texts;
}

TEST(AboutBox, SystemMenuOpensByKeyboardOverAFocusedButton) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  // Counted outside the callback, because an ASSERT inside a lambda leaves only the lambda. The
  // total of 3 at the end shows that the body ran and that each of the three key pairs opened the
  // menu.
  int menus_seen = 0;
  RunModal(dialog, [&](fw::Window* main) {
    QWidget* button = Control(main, IDC_SELECT_FILES);
    // The keys below go to this button, and a focused button takes a plain Space as its own press.
    // The test means something only while the button holds the focus.
    ASSERT_TRUE(button->hasFocus());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Space, Qt::AltModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier},
                                                              {Qt::Key_Menu, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
      QTest::keyClick(button, key, modifiers);
      QMenu* menu = main->SystemMenu()->menu();
      EXPECT_TRUE(menu->isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
      menus_seen += menu->isVisible();
      // Hidden again before the next key pair, so a visible menu in the next round can come only
      // from that round's key.
      menu->hide();
    }
  });
  EXPECT_EQ(menus_seen, 3);
}

TEST(AboutBox, OpensFromTheSystemMenuAndLeavesTheMainDialogOpen) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  bool about_seen = false;
  RunModal(dialog, [&](fw::Window* main) {
    // Alt+Space shows the dialog's own system menu, even over a focused button.
    ASSERT_TRUE(Control(main, IDC_SELECT_FILES)->hasFocus());
    QTest::keyClick(Control(main, IDC_SELECT_FILES), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = main->SystemMenu()->menu();
    ASSERT_TRUE(menu->isVisible());
    QAction* about = menu->actions().back();
    EXPECT_EQ(about->text(), "&About Vornak...");

    // Set up before trigger(), which does not return until the About box is closed. The timer
    // fires inside the box's own event loop, the one place where the test can look at the box and
    // end it.
    QTimer::singleShot(0, [&] {
      fw::Window* box = TopDialog();
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box, main) << "the About box is modal over the main dialog";
      about_seen = true;
      EXPECT_EQ(box->widget()->windowTitle(), "About Vornak");
      EXPECT_EQ(box->widget()->parentWidget(), main->widget());
      EXPECT_EQ(LabelTexts(box->widget()),
                (std::vector<std::string>{"Vornak Version 1.0", "Back up your clips first."}));
      auto* ok = qobject_cast<QPushButton*>(Control(box, IDOK));
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(ok->isDefault());
      // Ends the box, which lets the trigger() call below return.
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    menu->hide();
    about->trigger();
    EXPECT_EQ(TopDialog(), main) << "the main dialog is still up";
    // Activation comes back from the window system as an event, so it is waited for, up to a
    // second. It has to come before the focus check: focusWidget() is null while no window of the
    // program is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(main->widget(), 1000)) << "activated again";
    EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_SELECT_FILES));
  });
  EXPECT_TRUE(about_seen);
}

TEST(SystemMenu, RightClickOnTheBackgroundShowsIt) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QWidget* window = main->widget();
    QMenu* menu = main->SystemMenu()->menu();
    // A control's geometry is in its parent's coordinates. The event is sent to the window itself
    // with a point inside the list, as when a control leaves a context menu event unhandled and Qt
    // passes it up to the parent.
    const QPoint on_list = Control(main, IDC_FILE_LIST)->geometry().center();
    QContextMenuEvent list_click(QContextMenuEvent::Mouse, on_list, window->mapToGlobal(on_list));
    QApplication::sendEvent(window, &list_click);
    EXPECT_FALSE(menu->isVisible()) << "a control is not the background";

    // Two pixels in from the corner, clear of the controls. The menu was still hidden after the
    // first event, so only this one can have shown it.
    const QPoint background(2, 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, background, window->mapToGlobal(background));
    QApplication::sendEvent(window, &click);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
  });
}

TEST(AboutBox, EscAndTheCloseBoxEndIt) {
  for (const bool by_close_box : {false, true}) {
    SCOPED_TRACE(by_close_box ? "close box" : "Esc");
    ScriptedDesktop desktop;
    CRepairDialog dialog;
    // Declared inside the loop, so each way of closing has to prove that its own box came up.
    bool about_seen = false;
    RunModal(dialog, [&](fw::Window* main) {
      QTimer::singleShot(0, [&] {
        fw::Window* box = TopDialog();
        ASSERT_NE(box, nullptr);
        // Leaves the callback if the main dialog is still on top; otherwise the close or Esc below
        // would end the main dialog instead.
        ASSERT_NE(box, main) << "no About box came up";
        EXPECT_EQ(box->widget()->windowTitle(), "About Vornak");
        about_seen = true;
        if (by_close_box) {
          box->widget()->close();
        } else {
          QTest::keyClick(box->widget(), Qt::Key_Escape);
        }
      });
      // Sends the menu's command straight to the dialog, with no menu open. Like trigger(), it
      // returns only once the box has gone, so the next check sees the main dialog on top.
      main->Send(WM_SYSCOMMAND, IDM_ABOUT);
      EXPECT_EQ(TopDialog(), main);
    });
    EXPECT_TRUE(about_seen);
  }
}

TEST(Links, HomePageButtonAndVendorIconOpenTheirPages) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QTest::mouseClick(Control(main, IDC_HOME_PAGE_LINK), Qt::LeftButton);
    QTest::mouseClick(Control(main, IDC_VENDOR_ICON), Qt::LeftButton);
    EXPECT_EQ(TopDialog(), main);
  });
  // The whole list is compared, so a missing, extra or swapped opening fails. The host macros have
  // to be string literals, since they are joined to their neighbours at compile time.
  EXPECT_EQ(desktop.opened,
            (std::vector<std::string>{"open http://" VORNAK_HOME_PAGE_HOST "/?From=Ostrel",
                                      "open http://" VORNAK_VENDOR_HOST}));
}

TEST(Links, AScreenReaderPressesTheVendorIconWithoutTabbingToIt) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  QStringList actions;
  // Starts at a value the test does not accept, so NoFocus below must have been read from the
  // icon.
  Qt::FocusPolicy focus = Qt::StrongFocus;
  RunModal(dialog, [&](fw::Window* main) {
    QWidget* icon = Control(main, IDC_VENDOR_ICON);
    focus = icon->focusPolicy();
    // The interface a screen reader would use; Qt owns it, so the test does not delete it. The
    // press goes through its action interface, with no mouse, key or focus involved.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(icon);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    actions = accessible->actionInterface()->actionNames();
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction()))
      << actions.join(", ").toStdString();
  EXPECT_EQ(focus, Qt::NoFocus);
  EXPECT_EQ(desktop.opened, std::vector<std::string>{"open http://" VORNAK_VENDOR_HOST});
}

}  // namespace
}  // namespace vornak::testing
