// How paths and command-line flags are written on the system underneath:
// each backend (qt/, win32/) holds its own rules, and they give the same
// answers as the engine's (engine/path_rules.h) for the same path. On
// Windows either slash ends a folder, and so does a drive's colon: "C:"
// alone is that drive's current folder, so "C:" and "a.avi" make "C:a.avi".
// The file dialogs' own results are full paths with backslashes, as the
// shell gives them.
#pragma once

#include <string>

namespace fw {

// The characters after which a file's own name starts ("/" on Linux,
// "\\/:" on Windows).
extern const char kFolderEnds[];

// `directory` and `name` with one separator between them, none doubled
// where the directory already ends in one (a root, say); a name that is
// itself a full path stands alone.
std::string JoinDirectoryAndName(const std::string& directory, const std::string& name);

// True when a command-line argument that starts with `c` is a flag.
bool StartsAFlag(char c);

}  // namespace fw
