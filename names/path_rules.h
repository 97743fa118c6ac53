// The program's rules for paths, in one place for both systems and for the
// engine, vornak-repair and the framework alike, so a file the dialog names
// is the file the engine repairs. A path is
// bytes (UTF-8 on Windows, whatever the name holds on Linux) and the engine
// never resolves or normalises one: it only joins a name to the folder it
// was found in and finds the folder part again, so the path printed is the
// one the user gave, extended.
//
// What "C:" means: on Windows a drive letter and its colon with nothing
// after them name that drive's current folder, so "C:" + "a.avi" is
// "C:a.avi", never "C:\a.avi"; "C:\" is the drive's root. On Linux a colon
// is an ordinary byte of a name.
#pragma once

#include <string>

namespace vornak {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A byte that ends a path component: '/' on both systems, and '\' too on
// Windows.
bool IsPathSeparator(char c);

// `name` inside `folder`: one separator between them, none added after a
// separator (or a Windows drive's colon) that ends the folder, and `name`
// alone when the folder is empty.
std::string JoinPath(const std::string& folder, const std::string& name);
// The same, in place: `folder` becomes the joined path.
void AppendToPath(std::string& folder, const std::string& name);

// Where the last component of `path` starts: after its last separator or,
// on Windows, after a drive's colon ("C:clip*.avi" names "clip*.avi").
std::size_t NameStart(const std::string& path);

// The folder part of `path`, without the separator before the last
// component; empty when `path` has no separator.
std::string ParentPath(const std::string& path);

// Whether `name` stands alone, whatever folder it was given beside: a full
// path ("/x" on Linux; "C:..." or "\\\\server\\..." on Windows).
bool IsFullPath(const std::string& name);

// Whether `path` names one file wherever the program runs: "/..." on
// Linux; "C:\\..." or "\\\\server\\..." on Windows ("C:a.avi" and "\\a.avi"
// depend on a drive's current folder or the current drive).
bool IsAbsolutePath(const std::string& path);

// True when a command-line argument that starts with `c` is a flag: a
// dash, and on Windows a slash too, as its own programs take them.
bool StartsAFlag(char c);

// ASCII letters to lower case; every other byte as it is, so the bytes of
// a UTF-8 name are never taken apart.
char AsciiLower(char c);

}  // namespace vornak
