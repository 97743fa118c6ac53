// UTF-8, written once for every part of the program: the decoder that the
// UTF-16 names, the quoting of names and the change log's choice between a
// path and its hex use, and the encoder that names from Windows and from
// resources are written with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornak {

// One UTF-8 sequence: its length (0 where none starts: a stray byte, say
// of a Latin-1 name, a sequence cut short, an overlong form, a code point
// past U+10FFFF) and its code point. A surrogate's code point decodes (it
// is how a Windows name's unpaired surrogate travels, as WTF-8), but it is
// no character: see IsCharacter.
struct Utf8Sequence {
  std::size_t length = 0;
  char32_t code = 0;
};
Utf8Sequence DecodeUtf8(std::string_view text, std::size_t at);

// Whether a decoded sequence is a character of UTF-8 proper.
inline bool IsCharacter(const Utf8Sequence& sequence) {
  return sequence.length != 0 && !(sequence.code >= 0xD800 && sequence.code <= 0xDFFF);
}

// Whether `text` is UTF-8 proper, every byte part of a character.
bool IsValidUtf8(std::string_view text);

// `code` (below U+110000; a surrogate too, as WTF-8) appended as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace vornak
