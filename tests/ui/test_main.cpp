// The dialog tests run inside one Qt application, headless, with the
// program's own application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/repair_app.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication qt(argc, argv);
  fw::InitApplication(theApp, "vornak");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
