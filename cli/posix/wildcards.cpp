#include "cli/wildcards.h"

namespace vornak::cli {

// The shell has expanded them already.
std::vector<Argument> ExpandWildcards(const std::string& argument) { return {{argument}}; }

}  // namespace vornak::cli
