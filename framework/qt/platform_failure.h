// Why Qt could not start its platform, in the program's own words: a
// display that cannot be reached is no desktop, while a platform plugin
// that is missing or will not load is named, with what to install or set.
#pragma once

#include <string>
#include <vector>

namespace fw {

// From what Qt said while it looked for its platform (`said`, its warnings
// in order), its last fatal message, and the QT_QPA_PLATFORM the user set
// (empty if none): the lines to print on standard error.
std::string PlatformFailureText(const std::vector<std::string>& said, const std::string& fatal,
                                const std::string& asked);

}  // namespace fw
