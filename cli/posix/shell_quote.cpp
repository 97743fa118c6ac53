#include "cli/shell_quote.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace vornak::cli {

bool IsShellSpecial(char c, bool first) {
  if (first && (c == '#' || c == '~')) return true;
  return c != '\0' && std::strchr(" \t!\"$&'()*;<>?[\\]^`{|}", c) != nullptr;
}

bool LocaleReadsUtf8() {
  // Only the character type is taken from the environment: messages and
  // numbers stay as every script expects them.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  const bool utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace vornak::cli
