/*
 * Works on a path's bytes alone, without asking the system whether it exists. JoinPath has
 * AppendToPath extend a copy of the folder. NameStart and ParentPath scan back from the end until
 * IsPathSeparator stops them.
 */
#include "names/path_rules.h"

namespace vornak {

bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

namespace {

// A Windows drive's current folder ("C:") ends a folder as a separator does.
bool EndsAFolder(const std::string& folder) {
#ifdef _WIN32
  if (folder.back() == ':') return true;
#endif
  return IsPathSeparator(folder.back());
}

}  // namespace

void AppendToPath(std::string& folder, const std::string& name) {
  // The empty test must come first: EndsAFolder calls back(), which is undefined on an empty
  // string.
  if (!folder.empty() && !EndsAFolder(folder)) folder += kPathSeparator;
  folder += name;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  AppendToPath(joined, name);
  return joined;
}

std::size_t NameStart(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
#ifdef _WIN32
  // No separator was found, so "C:a.avi" gets 2 here; "C:\a.avi" already stopped at 3.
  if (start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
#endif
  return start;
}

std::string ParentPath(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsPathSeparator(path[end - 1])) --end;
  // `end` is one past the last separator: "/tmp/a.avi" gives 5, so four bytes, "/tmp", are kept.
  return end == 0 ? std::string() : path.substr(0, end - 1);
}

bool IsFullPath(const std::string& name) {
#ifdef _WIN32
  return (name.size() >= 2 && name[1] == ':') || name.starts_with("\\\\");
#else
  return name.starts_with('/');
#endif
}

bool IsAbsolutePath(const std::string& path) {
#ifdef _WIN32
  return (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) ||
         (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]));
#else
  return path.starts_with('/');
#endif
}

bool StartsAFlag(char c) {
#ifdef _WIN32
  return c == '-' || c == '/';
#else
  return c == '-';
#endif
}

// Unlike tolower, this does not depend on the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace vornak
