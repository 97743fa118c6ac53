#include "cli/shell_quote.h"

#include <cstring>

namespace vornak::cli {

namespace {

// The bytes of one UTF-8 sequence starting at `at`, or 0 when none starts
// there: a stray byte (say of a Latin-1 name), an overlong form, or a
// surrogate's code point (how a Windows name's unpaired surrogate travels),
// none of which is a character.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  // The second byte's range where the lead alone does not settle it.
  const auto second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0x80;
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

// True when the sequence is a control character: C0, DEL, or C1 (U+0080 to
// U+009F in UTF-8, or 0x80 to 0x9F as a stray byte), which some terminals
// obey as 0x9B, the one-byte escape, shows.
bool IsControl(std::string_view sequence) {
  const auto first = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1)
    return first < 0x20 || first == 0x7F || (first >= 0x80 && first <= 0x9F);
  return sequence.size() == 2 && first == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// A character that must be escaped to show as itself: a control, or a
// single byte that is no character of the locale (a stray byte in UTF-8;
// any byte past ASCII in another locale, as `ls` takes it).
bool NeedsEscape(std::string_view character) {
  return IsControl(character) ||
         (character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80);
}

// Splits `path` into its characters: UTF-8 sequences (where the locale
// reads UTF-8), or single bytes.
template <typename Visit>
void ForEachCharacter(std::string_view path, bool utf8, Visit visit) {
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t length = utf8 ? SequenceLength(path, at) : 0;
    const std::size_t n = length == 0 ? 1 : length;
    visit(path.substr(at, n));
    at += n;
  }
}

void AppendEscaped(std::string& out, unsigned char byte) {
  static const char kNamed[] = "\a\b\t\n\v\f\r\\'";
  static const char kLetters[] = "abtnvfr\\'";
  if (const char* named = byte != 0 ? std::strchr(kNamed, byte) : nullptr) {
    out += '\\';
    out += kLetters[named - kNamed];
  } else if (byte < 0x20 || byte >= 0x7F) {
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string DisplayPath(std::string_view path, bool utf8) {
  bool escape = false, special = false;
  ForEachCharacter(path, utf8, [&](std::string_view character) {
    escape |= NeedsEscape(character);
    special |=
        character.size() == 1 && IsShellSpecial(character[0], character.data() == path.data());
  });
  if (escape) {
    std::string out = "$'";
    ForEachCharacter(path, utf8, [&](std::string_view character) {
      if (NeedsEscape(character) || character.size() == 1) {
        for (const char c : character) AppendEscaped(out, static_cast<unsigned char>(c));
      } else {
        out += character;
      }
    });
    out += '\'';
    return out;
  }
  if (!special) return std::string(path);
  std::string out = "'";
  for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  out += '\'';
  return out;
}

}  // namespace vornak::cli
