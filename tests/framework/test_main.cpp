// The framework tests run inside one Qt application with the program's own
// application object; the test presets make it headless.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/repair_app.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  fw::InitApplication(theApp, "vornak");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
