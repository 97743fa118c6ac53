// CString keeps bytes exactly, formats like printf and lends its buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/cstring.h"

namespace vornak::testing {
namespace {

TEST(CString, FormatsLikePrintf) {
  CString line;
  line.Format("Updated %d DVSD->dvsd in %s", 10, "/clips/\xff.avi");
  EXPECT_EQ(line.str(), "Updated 10 DVSD->dvsd in /clips/\xff.avi");
  CString long_line;
  long_line.Format("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(long_line.GetLength(), 5000);
}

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

TEST(CString, FindsAndCuts) {
  const CString path("/clips/tape/a.avi");
  EXPECT_EQ(path.Find('/'), 0);
  EXPECT_EQ(path.Find('/', 1), 6);
  EXPECT_EQ(path.ReverseFind('/'), 11);
  EXPECT_EQ(path.ReverseFind('\\'), -1);
  EXPECT_EQ(path.Left(6).str(), "/clips");
  EXPECT_EQ(path.Mid(12).str(), "a.avi");
  EXPECT_EQ(path.Right(3).str(), "avi");
  EXPECT_EQ(path.Right(99).str(), path.str());
}

}  // namespace
}  // namespace vornak::testing
