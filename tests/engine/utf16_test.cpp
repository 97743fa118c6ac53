// Names between UTF-16 and the UTF-8 the program holds: every Windows name
// comes back to the units it was, unpaired surrogates included, and bytes
// that are no UTF-8 never turn into a character they only resemble.
#include "names/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace vornak {
namespace {

TEST(Utf16, EveryWindowsNameComesBackAsItWas) {
  const std::wstring names[] = {
      L"",
      L"clip.avi",
      L"\x0395\x03bb\x03bb\x03b7\x03bd\x03b9\x03ba\x03ac.avi",  // Ελληνικά.avi
      L"tape \xD83C\xDFA5.avi",                                 // a pair: U+1F3A5
      L"a\xD800"
      L"b.avi",  // a lead alone
      L"\xDC00"
      L"end.avi",       // a trail alone
      L"\xD800\xD800",  // two leads
      L"\xDC00\xD800",  // a trail, then a lead
  };
  for (const std::wstring& name : names) {
    SCOPED_TRACE(testing::PrintToString(Utf8(name)));
    EXPECT_EQ(Utf16(Utf8(name)), name);
  }
}

TEST(Utf16, PairsAreUtf8AndAnUnpairedSurrogateKeepsItsCodePoint) {
  EXPECT_EQ(Utf8(L"\xD83C\xDFA5"), "\xF0\x9F\x8E\xA5");
  EXPECT_EQ(Utf8(L"a\xD800"
                 L"b"),
            "a\xED\xA0\x80"
            "b");
  EXPECT_NE(Utf8(L"a\xD800"
                 L"b"),
            Utf8(L"a\xFFFD"
                 L"b"))
      << "a sibling's name";
}

TEST(Utf16, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::wstring wide;
  };
  const Case cases[] = {
      {"\xff", L"\xFFFD"},
      {"a\xe9"
       "b",
       L"a\xFFFD"
       L"b"},
      {"\xC0\xAF", L"\xFFFD\xFFFD"},                      // an overlong '/'
      {"\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},            // the same in three bytes
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // past U+10FFFF
      {"\xE2\x82", L"\xFFFD\xFFFD"},                      // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Utf16(c.bytes), c.wide);
  }
}

}  // namespace
}  // namespace vornak
