#include "cli/shell_quote.h"

#include <algorithm>

namespace vornak::cli {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

void AppendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    case '\'': out += "\\'"; return;
    default: break;
  }
  if (!IsControl(byte)) {
    out += static_cast<char>(byte);
    return;
  }
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string DisplayPath(std::string_view path) {
  if (std::none_of(path.begin(), path.end(),
                   [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
    return std::string(path);
  }
  std::string out = "$'";
  for (const char c : path) AppendEscaped(out, static_cast<unsigned char>(c));
  out += '\'';
  return out;
}

}  // namespace vornak::cli
