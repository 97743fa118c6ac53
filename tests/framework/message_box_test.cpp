// The framework's message box: every line of the text a line on screen,
// however long, and the box centred on the screen when it has no owner on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "framework/qt/desktop_services.h"

namespace vornak::testing {
namespace {

TEST(MessageBox, KeepsEachLineWholeAndSitsInTheMiddleOfTheScreen) {
  const QString longest =
      "of Video data. This software modifies the files inline, and it is up to you, the user,";
  const QString text = "first line\nsecond line\n\n" + longest + "\nfifth\nsixth\n\n\n\nlast line";
  int shown_lines = 0;
  QString caption;
  QRect frame;
  bool whole = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    auto* label = box != nullptr ? box->findChild<QLabel*>("text") : nullptr;
    if (label != nullptr) {
      caption = box->windowTitle();
      frame = box->frameGeometry();
      const QFontMetrics metrics = label->fontMetrics();
      shown_lines = label->height() / metrics.lineSpacing();
      whole = label->width() >= metrics.horizontalAdvance(longest);
    }
    if (box != nullptr) QTest::keyClick(box, Qt::Key_Return);
  });
  fw::DesktopServices desktop;
  EXPECT_EQ(desktop.ShowMessageBox(nullptr, text.toStdString(), "vornak", MB_OK), IDOK);

  EXPECT_EQ(caption, "vornak");
  EXPECT_EQ(shown_lines, 10);
  EXPECT_TRUE(whole) << "the longest line is wrapped";
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

}  // namespace
}  // namespace vornak::testing
