#include "cli/shell_quote.h"

#include <cstring>

#include "names/utf8.h"

namespace vornak::cli {

namespace {

// The bytes of one character starting at `at`, or 0 when none starts
// there: a stray byte (say of a Latin-1 name), an overlong form, or a
// surrogate's code point (how a Windows name's unpaired surrogate travels).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const Utf8Sequence sequence = DecodeUtf8(text, at);
  return IsCharacter(sequence) ? sequence.length : 0;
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

std::string DisplayPath(std::string_view path, bool utf8) {
  // An empty name shows as the shell writes one, where names are quoted.
  if (path.empty() && IsShellSpecial('\'', false)) return "''";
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
