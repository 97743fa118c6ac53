// Inside the Qt backend: the order of a sorted list box, as the Windows
// list box keeps it.
#pragma once

#include <string_view>

namespace fw {

// Case-insensitive, byte by byte ("apple" < "Banana").
int CompareListText(std::string_view a, std::string_view b);

}  // namespace fw
