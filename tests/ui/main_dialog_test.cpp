// The main dialog through its real window, headless: start-up, layout,
// keyboard, system menu and the repair batch.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "build_settings.h"
#include "framework/qt/dialog_template.h"
#include "framework/qt/menu.h"
#include "support/label_fixture.h"
#include "support/modal_driver.h"
#include "support/scripted_desktop.h"
#include "support/temp_dir.h"
#include "ui/repair_app.h"
#include "ui/repair_dialog.h"

namespace vornak::testing {
namespace {

// A copy of the text, since the dialog keeps its own in an unnamed namespace that tests can't
// reach. A change of wording on either side fails the start-up test until both agree again.
constexpr char kDisclaimer[] =
    "This software fixes the incorrect labelling on Pinnacle DV AVI files as made\n"
    "by the Pinnacle DV500 Video editing board. It changes the labelling from\n"
    "'DVSD' to 'dvsd' which makes the files readable by a lot more software.\n"
    "\n"
    "NOTE: This program is provided in AS-IS condition and can not be guaranteed to\n"
    "work. You use it on your own risk and I will not be held responsible for any loss\n"
    "of Video data. This software modifies the files inline, and it is up to you, the user,\n"
    "to make any backups. That said, this program has never failed me yet!\n"
    "\n"
    "- " VORNAK_AUTHOR " (" VORNAK_HOME_PAGE_HOST ")";

TEST(StartUp, DisclaimerComesFirstAndTheMainWindowAfterIt) {
  ScriptedDesktop desktop;
  bool shown_after_disclaimer = false;
  std::size_t boxes_before_shown = 0;
  // The box takes its owner's icon, and the owner has none of its own yet:
  // it must come from the program, not be the desktop's generic one.
  bool disclaimer_has_icon = false;
  desktop.on_message_box = [&](CWnd* owner) {
    disclaimer_has_icon = !owner->m_hWnd->widget()->windowIcon().isNull();
  };
  // InitInstance blocks in DoModal until the dialog closes, so the checks and the click on Exit
  // have to be queued before the call. The timer fires once an event loop runs, and what it sees
  // is kept in locals for the checks below.
  QTimer::singleShot(0, [&] {
    fw::Window* main = TopDialog();
    shown_after_disclaimer = main != nullptr && main->widget()->isVisible();
    boxes_before_shown = desktop.message_boxes.size();
    QTest::mouseClick(Control(main, IDCANCEL), Qt::LeftButton);
  });

  // FALSE is the ordinary result here: the dialog has already run and closed inside the call.
  EXPECT_EQ(theApp.InitInstance(), FALSE);

  ASSERT_EQ(desktop.message_boxes.size(), 1u);
  const ShownMessageBox& box = desktop.message_boxes.front();
  EXPECT_EQ(box.text, kDisclaimer);
  EXPECT_EQ(box.caption, "vornak") << "the title is the executable's name";
  EXPECT_EQ(box.type, MB_OK);
  EXPECT_FALSE(box.owner_visible) << "the main window waits for the disclaimer";
  EXPECT_EQ(boxes_before_shown, 1u);
  EXPECT_TRUE(disclaimer_has_icon);
  EXPECT_TRUE(shown_after_disclaimer);
  // The dialog is a local of InitInstance, so a pointer kept past its return would dangle.
  EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "no pointer to the finished dialog is kept";
}

TEST(MainDialog, ControlsStandWhereTheTemplatePutsThem) {
  // The scripted desktop has to stand before the dialog opens: OnInitDialog shows the disclaimer
  // box at every opening, and this object records it.
  ScriptedDesktop desktop;
  // The layout lives in the resource script alone; the widgets must follow
  // its compiled template.
  const std::optional<fw::DialogTemplate> layout = fw::LoadDialogTemplate(IDD_MAIN_DIALOG);
  ASSERT_TRUE(layout);
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    // ASSERT returns from the lambda alone, so whatever follows RunModal would still run after a
    // failure here.
    ASSERT_NE(main, nullptr);
    QWidget* window = main->widget();
    EXPECT_EQ(window->windowTitle().toStdString(), layout->caption);
    EXPECT_FALSE(window->windowIcon().isNull());
    // Pixels per dialog unit, from the dialog's own size in units.
    const double per_x = window->width() / static_cast<double>(layout->cx);
    // Each axis has its own scale. The cast keeps the fraction: 350 pixels over 200 units is 1.75,
    // which integer division would cut to 1.
    const double per_y = window->height() / static_cast<double>(layout->cy);
    int controls = 0;
    for (const fw::DialogItemTemplate& item : layout->items) {
      QWidget* control = Control(main, item.id);
      // Labels have no id of their own: they are checked by text below.
      if (item.id == -1 || item.id == 0xFFFF || control == nullptr) continue;
      SCOPED_TRACE(item.id);
      // Counted only past the skip above. A template item whose widget is missing is passed over
      // without a failure of its own, and the total after the loop is what gives it away.
      ++controls;
      EXPECT_TRUE(control->isVisible());
      // At 1.75 pixels per unit, an item at x = 10 belongs at 17.5. Widgets sit on whole pixels,
      // hence the margin of 2.
      EXPECT_NEAR(control->x(), item.x * per_x, 2);
      EXPECT_NEAR(control->y(), item.y * per_y, 2);
      if (item.id == IDC_VENDOR_ICON) continue;  // an icon takes its own size
      EXPECT_NEAR(control->width(), item.cx * per_x, 2);
      EXPECT_NEAR(control->height(), item.cy * per_y, 2);
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text().toStdString(), item.text);
        // The button type is a number in the low bits, not a flag, so it is masked and compared.
        // BS_AUTOCHECKBOX is 3 and would pass a plain bit test against BS_DEFPUSHBUTTON, which is
        // 1.
        EXPECT_EQ(button->isDefault(), (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        // The caption fits its button: nothing clipped.
        EXPECT_LE(button->sizeHint().width() - 2 * 4, button->width());
      } else {
        // The icon has left the loop body by now, so anything that is no button must be a list.
        // That makes the home page link a QPushButton too.
        EXPECT_NE(qobject_cast<QListWidget*>(control), nullptr);
      }
    }
    EXPECT_EQ(controls, 7) << "three buttons, the link, two lists and the icon";
    std::vector<std::string> labels;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      // The vendor icon is a QLabel as well, but it shows a pixmap and has no text, so it drops
      // out here and is checked on its own below.
      if (!label->text().isEmpty()) labels.push_back(label->text().toStdString());
    }
    // The comparison covers order as well as wording: findChildren gives the labels in the order
    // of the widget tree, so moving a label among its siblings can fail this.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Files to process:", "Progress report:",
                          "Written by " VORNAK_AUTHOR ", " VORNAK_HOME_PAGE_HOST
                          ", to fix the incorrect FOURCC label in Pinnacle DV AVI's from \"DVSD\" "
                          "(wrong) to \"dvsd\" (right). Not exactly rocket science :-)"}));
    auto* vendor_icon = qobject_cast<QLabel*>(Control(main, IDC_VENDOR_ICON));
    ASSERT_NE(vendor_icon, nullptr);
    EXPECT_FALSE(vendor_icon->pixmap().isNull());
  });
}

TEST(MainDialog, TabRunsThroughTheTabStopsInTemplateOrder) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  std::vector<int> order;
  RunModal(dialog, [&](fw::Window* main) {
    // Six stops, seven rounds: the seventh entry shows that Tab wraps round to the first stop.
    // Focus is read before the key is pressed, so the first entry is where the dialog puts it on
    // opening.
    for (int i = 0; i < 7; ++i) {
      order.push_back(fw::Window::FromWidget(QApplication::focusWidget())->id());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    (void)main;
  });
  EXPECT_EQ(order, (std::vector<int>{IDC_SELECT_FILES, IDOK, IDCANCEL, IDC_HOME_PAGE_LINK,
                                     IDC_FILE_LIST, IDC_PROGRESS_LIST, IDC_SELECT_FILES}));
}

TEST(MainDialog, ScreenReadersHearEachListByItsLabelAndTheIconByItsSite) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  QString queue, log, icon;
  // What the accessibility layer hands a screen reader, not just the property.
  const auto name = [](QWidget* control) {
    // A control without an accessible interface yields an empty name, which fails the comparisons
    // below instead of crashing.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
  };
  RunModal(dialog, [&](fw::Window* main) {
    queue = name(Control(main, IDC_FILE_LIST));
    log = name(Control(main, IDC_PROGRESS_LIST));
    icon = name(Control(main, IDC_VENDOR_ICON));
  });
  EXPECT_EQ(queue.toStdString(), "Files to process:");
  EXPECT_EQ(log.toStdString(), "Progress report:");
  EXPECT_EQ(icon.toStdString(), VORNAK_VENDOR_HOST);
}

TEST(MainDialog, EnterOnTheFileQueuePressesSelectNotGo) {
  ScriptedDesktop desktop;
  TempDir dir;
  const std::string clip = dir.File("clip.avi");
  WriteBytes(clip, LabelImage(600, {{112, "DVSD"}}));
  // One answer is scripted, for the click on the button. The second opening, caused by Enter, adds
  // no file, so the queue still holds a single row.
  desktop.file_answers.push_back(std::vector<std::string>{clip});

  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QTest::mouseClick(Control(main, IDC_SELECT_FILES), Qt::LeftButton);
    Control(main, IDC_FILE_LIST)->setFocus();
    // Had Enter reached IDOK, OnOK would have run the batch: a line in the report and "dvsd" at
    // offset 112. Both are checked, the file once the dialog has closed.
    QTest::keyClick(Control(main, IDC_FILE_LIST), Qt::Key_Return);
    EXPECT_EQ(desktop.file_requests.size(), 2u) << "Enter opened the file dialog again";
    EXPECT_EQ(Rows(main, IDC_FILE_LIST), std::vector<std::string>{clip});
    EXPECT_TRUE(Rows(main, IDC_PROGRESS_LIST).empty());
  });
  EXPECT_EQ(ReadBytes(clip).substr(112, 4), "DVSD") << "nothing was repaired";
}

TEST(MainDialog, EscCloseBoxAndExitAllEndWithCancel) {
  ScriptedDesktop desktop;
  const std::vector<std::pair<const char*, std::function<void(fw::Window*)>>> ways = {
      {"Exit",
       [](fw::Window* main) { QTest::mouseClick(Control(main, IDCANCEL), Qt::LeftButton); }},
      {"Esc", [](fw::Window* main) { QTest::keyClick(main->widget(), Qt::Key_Escape); }},
      {"close box", [](fw::Window* main) { main->widget()->close(); }},
      {"system menu Close", [](fw::Window* main) { main->Send(WM_SYSCOMMAND, SC_CLOSE); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    CRepairDialog dialog;
    bool closed_by_step = false;
    EXPECT_EQ(RunModal(dialog,
                       [&](fw::Window* main) {
                         act(main);
                         // Other tests leave the dialog open and RunModal still returns, so
                         // IDCANCEL alone would not prove that this action closed it. The pointer
                         // is only compared, not followed, as the window may be gone.
                         closed_by_step = TopDialog() != main;
                       }),
              IDCANCEL);
    EXPECT_TRUE(closed_by_step);
  }
}

TEST(MainDialog, F1AsksForTheHelpTopicOfTheDialogOnTop) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QTest::keyClick(main->widget(), Qt::Key_F1);
    EXPECT_EQ(TopDialog(), main);
    // Queued before the Send below, because OnSysCommand runs the About box modally and Send does
    // not return until it closes. The Esc at the end is what lets it return.
    QTimer::singleShot(0, [&] {
      fw::Window* about = TopDialog();
      ASSERT_NE(about, main);
      QTest::keyClick(about->widget(), Qt::Key_F1);
      QTest::keyClick(about->widget(), Qt::Key_Escape);
    });
    main->Send(WM_SYSCOMMAND, IDM_ABOUT);
    EXPECT_EQ(desktop.message_boxes.size(), 1u) << "only the disclaimer";
  });
  // The help file is named like the program; the topic is 0x20000 plus
  // the dialog's template number.
  EXPECT_EQ(desktop.help_requests, (std::vector<std::pair<std::string, UINT>>{
                                       {"vornak.HLP", 0x20000 + IDD_MAIN_DIALOG},
                                       {"vornak.HLP", 0x20000 + IDD_ABOUT_DIALOG}}));
}

TEST(MainDialog, SystemMenuEndsWithTheAboutEntry) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    CMenu* menu = dialog.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const std::vector<fw::Menu::Item>& items = main->SystemMenu()->items();
    // Three entries keep Close, the separator and About apart. The size is unsigned, so on a list
    // of one, size() - 2 would wrap to a huge index.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items.front().command, static_cast<UINT>(SC_CLOSE));
    EXPECT_EQ(items[items.size() - 2].command, 0u) << "a separator";
    EXPECT_EQ(items.back().command, static_cast<UINT>(IDM_ABOUT));
    // OnInitDialog adds the separator and this entry only if the string resource loads with some
    // text, so the check covers the resource as well.
    EXPECT_EQ(items.back().text.toStdString(), "&About Vornak...");
  });
}

TEST(MainDialog, GoDoItRepairsTheQueueAndLogsInSortedOrder) {
  ScriptedDesktop desktop;
  TempDir dir;
  // Ten labels, each within reach of the one before it.
  std::vector<Planted> ten;
  // The labels start at 100, 600, 1100 and so on up to 100 + 9 * 500 = 4600, which the last check
  // of this test reads back.
  for (std::size_t i = 0; i < 10; ++i) ten.push_back({100 + i * 500, "DVSD"});
  const std::string many = dir.File("a-many.avi"), two = dir.File("b-two.avi"),
                    none = dir.File("c-none.avi");
  WriteBytes(many, LabelImage(6000, ten));
  WriteBytes(two, LabelImage(600, {{112, "DVSD"}, {188, "DVSD"}}));
  WriteBytes(none, LabelImage(600, {}));
  desktop.file_answers.push_back(std::vector<std::string>{many, two, none});

  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window* main) {
    QTest::mouseClick(Control(main, IDC_SELECT_FILES), Qt::LeftButton);
    ASSERT_EQ(Rows(main, IDC_FILE_LIST).size(), 3u);
    // OnOK is overridden without calling CDialog::OnOK, which would end the dialog.
    QTest::mouseClick(Control(main, IDOK), Qt::LeftButton);
    EXPECT_EQ(TopDialog(), main) << "the dialog stays open after a run";
    EXPECT_TRUE(Rows(main, IDC_FILE_LIST).empty());
    // Report lines sort as text: "Updated 10" stands before "Updated 2" because '1' sorts before
    // '2'. The file without labels gets no line.
    EXPECT_EQ(Rows(main, IDC_PROGRESS_LIST),
              (std::vector<std::string>{"Updated 10 DVSD->dvsd in " + many,
                                        "Updated 2 DVSD->dvsd in " + two}));
    // A second run has nothing to do and keeps the log.
    QTest::mouseClick(Control(main, IDOK), Qt::LeftButton);
    EXPECT_EQ(Rows(main, IDC_PROGRESS_LIST).size(), 2u);
  });
  // The last label in each file is the one read, so a repair that stopped early would show.
  EXPECT_EQ(ReadBytes(two).substr(188, 4), "dvsd");
  EXPECT_EQ(ReadBytes(many).substr(4600, 4), "dvsd");
}

TEST(MainDialog, QueryDragIconAnswersTheProgramIcon) {
  ScriptedDesktop desktop;
  CRepairDialog dialog;
  RunModal(dialog, [&](fw::Window*) {
    const auto icon = reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON));
    EXPECT_NE(icon, nullptr);
    // This compares handles, not pictures: loading the same icon resource again must give the same
    // handle.
    EXPECT_EQ(icon, theApp.LoadIcon(IDI_PROGRAM_ICON));
  });
}

}  // namespace
}  // namespace vornak::testing
