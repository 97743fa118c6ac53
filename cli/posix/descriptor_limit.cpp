/*
 * Reports the process's soft limit on open descriptors, or SIZE_MAX when it is unlimited or cannot
 * be read.
 */
#include "cli/descriptor_limit.h"

#include <sys/resource.h>

#include <cstdint>

namespace vornak::cli {

std::size_t MostOpenFiles() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return SIZE_MAX;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace vornak::cli
