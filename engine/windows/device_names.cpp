#include "engine/windows/device_names.h"

#include <string_view>

#include "names/path_rules.h"

namespace vornak {

namespace {

// The name of the last component as Windows matches it against its device
// names: trailing dots, spaces and colons dropped, then the extension and
// the spaces and colons before it ("nul .avi", "COM1:", "con:.x").
std::string DeviceMatchName(std::string path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '.' || path.back() == ':'))
    path.pop_back();
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  // A drive letter's colon ("C:NUL") ends the prefix too.
  if (path.size() - start >= 2 && path[start + 1] == ':') start += 2;
  std::string name = path.substr(start, path.find('.', start) - start);
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  for (char& c : name) c = AsciiLower(c);
  return name;
}

// Windows takes the superscript digits as device numbers too (COM¹): in
// UTF-8, or as the single byte of the ANSI code page.
bool IsDeviceDigit(std::string_view digit) {
  if (digit.size() == 1) {
    const auto byte = static_cast<unsigned char>(digit[0]);
    return (byte >= '1' && byte <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
  }
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

bool IsDriveRootedPath(const std::string& rest) {
  return rest.size() >= 3 &&
         ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
         rest[1] == ':' && IsPathSeparator(rest[2]);
}

bool IsUncPath(const std::string& rest) {
  return rest.size() >= 4 && AsciiLower(rest[0]) == 'u' && AsciiLower(rest[1]) == 'n' &&
         AsciiLower(rest[2]) == 'c' && IsPathSeparator(rest[3]);
}

}  // namespace

bool NamesADevice(const std::string& path) {
  const std::string name = DeviceMatchName(path);
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (name == device) return true;
  }
  return name.size() >= 4 && (name.starts_with("com") || name.starts_with("lpt")) &&
         IsDeviceDigit(std::string_view(name).substr(3));
}

// Opening a pipe would connect to the server listening on it.
bool InDeviceNamespace(const std::string& path) {
  if (path.size() < 4 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[3])) return false;
  const bool prefixed = (IsPathSeparator(path[1]) && (path[2] == '.' || path[2] == '?')) ||
                        (path[1] == '?' && path[2] == '?');
  if (!prefixed) return false;
  const std::string rest = path.substr(4);
  return !IsDriveRootedPath(rest) && !IsUncPath(rest);
}

bool NamesAServerPipe(const std::string& path) {
  std::size_t at = 0;
  if (path.size() >= 8 && IsPathSeparator(path[0]) && IsPathSeparator(path[3]) &&
      (path.compare(1, 2, "\\?") == 0 || path.compare(1, 2, "??") == 0 ||
       (IsPathSeparator(path[1]) && path[2] == '.')) &&
      IsUncPath(path.substr(4))) {
    at = 8;  // \\?\UNC\, \??\UNC\ and \\.\UNC\ spell a share too
  } else if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    at = 2;
  } else {
    return false;
  }
  while (at < path.size() && !IsPathSeparator(path[at])) ++at;  // the server
  const std::size_t share = at + 1;
  std::size_t end = share;
  while (end < path.size() && !IsPathSeparator(path[end])) ++end;
  if (share >= path.size()) return false;
  std::string name = path.substr(share, end - share);
  for (char& c : name) c = AsciiLower(c);
  return name == "pipe" || name == "mailslot";
}

}  // namespace vornak
