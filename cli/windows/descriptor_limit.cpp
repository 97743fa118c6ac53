#include "cli/descriptor_limit.h"

#include <cstdint>

namespace vornak::cli {

// A process's handles are limited only by its memory (some sixteen
// million), and the C runtime's descriptors are not used for files.
std::size_t MostOpenFiles() { return SIZE_MAX; }

}  // namespace vornak::cli
