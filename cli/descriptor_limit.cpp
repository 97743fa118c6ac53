#include "cli/descriptor_limit.h"

#include <algorithm>

namespace vornak::cli {

namespace {

// The standard streams, the log, the walk's folders and a sanitizer's own.
constexpr std::size_t kRunsOwn = 24;
// A worker's folder, its file looked at, opened for reading and for writing.
constexpr std::size_t kEachWorkers = 4;

}  // namespace

std::size_t WorkersWithinOpenFiles(std::size_t wanted, std::size_t most_open) {
  const std::size_t room = most_open > kRunsOwn ? (most_open - kRunsOwn) / kEachWorkers : 0;
  return std::max<std::size_t>(1, std::min(wanted, room));
}

}  // namespace vornak::cli
