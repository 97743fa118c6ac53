/*
 * Remember notes the folder, its identity and the relative path behind each queued path, and Open
 * looks them up. A path without such a note opens by name. The others open below their folder,
 * which stays held for the next call.
 */
#include "engine/walked_files.h"

#include <cerrno>

namespace vornak {

void WalkedFiles::Remember(const std::string& path, const PlatformFolder& folder,
                           const std::string& folder_path, const std::string& relative) {
  files_[path] = Origin{folder_path, folder.identity(), relative};
}

OpenedFile WalkedFiles::Open(const std::string& path) {
  const auto walked = files_.find(path);
  if (walked == files_.end()) return OpenRegularFile(path.c_str());
  const Origin& origin = walked->second;
  if (held_ == nullptr || held_path_ != origin.folder) {
    // Let go of the old folder first: if a check below fails, the null handle makes the next call
    // open afresh.
    held_.reset();
    OpenedFolder folder = OpenFolder(origin.folder.c_str());
    OpenedFile failed;
    if (folder.folder == nullptr) {
      failed.failure = OpenFailure::kCannotOpen;
      failed.error = folder.error;
      return failed;
    }
    // The folder the user gave was replaced by another since its walk.
    if (folder.folder->identity() != origin.identity) {
      failed.failure = OpenFailure::kChanged;
      return failed;
    }
    held_ = std::move(folder.folder);
    held_path_ = origin.folder;
  }
  return OpenRegularFileBelow(*held_, origin.relative);
}

void WalkedFiles::Clear() {
  files_.clear();
  held_.reset();
  held_path_.clear();
}

}  // namespace vornak
