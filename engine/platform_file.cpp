/*
 * Reaches files and folders below a held folder one name at a time, and reads the clock as a
 * FileTime. Each level is opened through the handle of the one before, and the first that fails
 * ends the descent with its errno.
 */
#include "engine/platform_file.h"

#include <cerrno>
#include <chrono>

namespace vornak {

// Shared by both systems: the folder part through OpenFolderBelow, then
// the file itself in the folder reached.
OpenedFile OpenRegularFileBelow(const PlatformFolder& folder, const std::string& relative) {
  const std::size_t last = relative.rfind(kPathSeparator);
  if (last == std::string::npos) return OpenRegularFileIn(folder, relative);
  const OpenedFolder parent = OpenFolderBelow(folder, relative.substr(0, last));
  if (parent.folder == nullptr) {
    OpenedFile failed;
    failed.failure = parent.error == ELOOP ? OpenFailure::kLink : OpenFailure::kCannotOpen;
    failed.error = parent.error;
    return failed;
  }
  return OpenRegularFileIn(*parent.folder, relative.substr(last + 1));
}

// Shared by both systems: one component after another, none a link.
OpenedFolder OpenFolderBelow(const PlatformFolder& root, const std::string& relative) {
  OpenedFolder current;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find(kPathSeparator, start);
    if (end == std::string::npos) end = relative.size();
    // Refers into `current`, so the parent's handle has to stay open until the next level is; the
    // move below then releases it.
    const PlatformFolder& parent = current.folder != nullptr ? *current.folder : root;
    OpenedFolder next = OpenSubfolder(parent, relative.substr(start, end - start));
    if (next.folder == nullptr) return next;
    current = std::move(next);
    start = end + 1;
  }
  // An empty `relative` opened nothing: the caller gets EINVAL, not a null folder with error 0.
  if (current.folder == nullptr) return {nullptr, EINVAL};
  return current;
}

// Splits one nanosecond count into seconds and remainder: 1500000000 becomes {1, 500000000}.
FileTime TimeNow() {
  using namespace std::chrono;
  const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return {now / 1000000000, static_cast<std::int32_t>(now % 1000000000)};
}

}  // namespace vornak
