// CString keeps bytes exactly, formats like printf and lends its buffer.
#include "framework/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vornak::testing {
namespace {

TEST(CString, LendsItsBufferAndTakesBackWhatWasWritten) {
  CString text;
  char* buffer = text.GetBuffer(1024);
  std::strcpy(buffer, "/clips/a.avi");
  text.ReleaseBuffer();
  EXPECT_EQ(text.str(), "/clips/a.avi");

  buffer = text.GetBuffer(16);
  std::memcpy(buffer, "dir\0name", 8);
  text.ReleaseBuffer(8);
  EXPECT_EQ(text.GetLength(), 8) << "an explicit length keeps embedded NULs";
}

}  // namespace
}  // namespace vornak::testing
