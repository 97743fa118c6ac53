/*
 * Opens files by path: one remembered from a folder's walk is opened by its relative path below
 * that folder, once the folder's identity matches; any other is opened directly.
 */
#include "ui/walked_files.h"

#include <cerrno>

void WalkedFiles::Remember(const std::string& path, const vornak::PlatformFolder& folder,
                           const std::string& folder_path, const std::string& relative) {
  // A path remembered again takes the newer origin.
  files_[path] = Origin{folder_path, folder.identity(), relative};
}

vornak::OpenedFile WalkedFiles::Open(const std::string& path) {
  const auto walked = files_.find(path);
  if (walked == files_.end()) return vornak::OpenRegularFile(path.c_str());
  const Origin& origin = walked->second;
  // Consecutive files from one folder share the held folder, so its identity is checked only when
  // it is opened.
  if (held_ == nullptr || held_path_ != origin.folder) {
    // After a failure below, held_ stays null, so the next call tries again whatever held_path_
    // says.
    held_.reset();
    vornak::OpenedFolder folder = vornak::OpenFolder(origin.folder.c_str());
    vornak::OpenedFile failed;
    if (folder.folder == nullptr) {
      failed.failure = vornak::OpenFailure::kCannotOpen;
      failed.error = folder.error;
      return failed;
    }
    // The folder the user gave was replaced by another since its walk.
    if (folder.folder->identity() != origin.identity) {
      failed.failure = vornak::OpenFailure::kChanged;
      return failed;
    }
    held_ = std::move(folder.folder);
    held_path_ = origin.folder;
  }
  return vornak::OpenRegularFileBelow(*held_, origin.relative);
}

void WalkedFiles::Clear() {
  files_.clear();
  held_.reset();
  held_path_.clear();
}
