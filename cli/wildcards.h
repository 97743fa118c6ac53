// File name patterns on the command line. Windows shells hand "*.avi" over
// as typed, and every Windows tool that takes a list of files expands it
// itself; POSIX shells have expanded it before the program starts.
#pragma once

#include <string>
#include <vector>

namespace vornak::cli {

// A file or folder the command line names, and how it came to be named.
struct Argument {
  std::string path;
  // Returned by a folder's listing for a pattern, not typed (nor expanded
  // by a POSIX shell): then it is that very entry, whatever its name
  // ("CON.avi" listed is a file, not the console).
  bool listed = false;
  bool listed_folder = false;  // a folder the listing returned
};

// On Windows, the files and folders that a last component holding '*' or
// '?' matches, sorted as -r sorts them; the argument as it stands when
// nothing matches (so it fails as a missing file) or when it holds no
// pattern. Elsewhere the argument as it stands.
std::vector<Argument> ExpandWildcards(const std::string& argument);

}  // namespace vornak::cli
