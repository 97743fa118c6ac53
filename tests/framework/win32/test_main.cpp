// The framework's Win32 tests run inside the program's own application
// object, on the real dialog manager and common controls.
#include <gtest/gtest.h>

#include "ui/repair_app.h"

int main(int argc, char** argv) {
  fw::InitApplication(theApp, "Vornak.exe");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
