// UTF-8 as every part of the program reads it: what is a character, what
// is WTF-8 (a Windows name's unpaired surrogate) and what is no UTF-8 at
// all, and the encoder that gives each code point back.
#include "names/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vornak {
namespace {

TEST(Utf8, TellsCharactersFromEverythingElse) {
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"ASCII", "clip.avi", true},
      {"Greek", "\xce\x95\xce\xbb.avi", true},
      {"four bytes", "\xf0\x9f\x8e\xa5", true},
      {"the last code point", "\xf4\x8f\xbf\xbf", true},
      {"a Latin-1 byte", "caf\xe9.avi", false},
      {"cut short", "\xce", false},
      {"overlong", "\xc0\xaf", false},
      {"overlong in three", "\xe0\x80\xaf", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
      {"a surrogate (WTF-8)", "\xed\xa0\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
  }
  // A surrogate decodes, for a Windows name, but is no character.
  const Utf8Sequence surrogate = DecodeUtf8("\xed\xa0\x80", 0);
  EXPECT_EQ(surrogate.length, 3u);
  EXPECT_EQ(static_cast<unsigned>(surrogate.code), 0xD800u);
  EXPECT_FALSE(IsCharacter(surrogate));
}

TEST(Utf8, EveryCodePointEncodesAndDecodesAsItself) {
  for (const char32_t code :
       {0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string bytes;
    AppendUtf8(bytes, code);
    const Utf8Sequence decoded = DecodeUtf8(bytes, 0);
    EXPECT_EQ(decoded.length, bytes.size()) << static_cast<unsigned>(code);
    EXPECT_EQ(static_cast<unsigned>(decoded.code), static_cast<unsigned>(code));
  }
}

}  // namespace
}  // namespace vornak
