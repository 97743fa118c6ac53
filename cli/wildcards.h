// File name patterns on the command line. Windows shells hand "*.avi" over
// as typed, and every Windows tool that takes a list of files expands it
// itself; POSIX shells have expanded it before the program starts.
#pragma once

#include <string>
#include <vector>

namespace vornak::cli {

// On Windows, the files that a last component holding '*' or '?' matches,
// sorted as -r sorts them; the argument as it stands when nothing matches
// (so it fails as a missing file) or when it holds no pattern. Elsewhere
// the argument as it stands.
std::vector<std::string> ExpandWildcards(const std::string& argument);

}  // namespace vornak::cli
