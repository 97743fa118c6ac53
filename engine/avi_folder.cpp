#include "engine/avi_folder.h"

#include <algorithm>

namespace vornak {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == kPathSeparator) return folder + name;
  return folder + kPathSeparator + name;
}

// One folder on the way down: where it is, what it is, and the subfolders
// still to walk.
struct Level {
  std::string relative;
  FileIdentity identity;
  std::vector<std::string> subfolders;
  std::size_t next = 0;
};

class Walk {
 public:
  Walk(AviFolder& listing, const std::function<bool()>& stop) : listing_(listing), stop_(stop) {}

  void Run() {
    levels_.push_back(Read(*listing_.root, ""));
    while (!levels_.empty()) {
      if (stop_ && stop_()) {
        listing_.stopped = true;
        return;
      }
      Level& level = levels_.back();
      if (level.next == level.subfolders.size()) {
        levels_.pop_back();
        if (!levels_.empty()) ReturnTo(levels_.back());
        continue;
      }
      const std::string relative = Join(level.relative, level.subfolders[level.next++]);
      OpenedFolder child = OpenSubfolder(Current(), level.subfolders[level.next - 1]);
      if (child.folder == nullptr) {
        // Swapped for a link since it was listed: not followed, as ever.
        if (child.error != ELOOP) Problem(relative, child.error);
        continue;
      }
      current_ = std::move(child.folder);
      levels_.push_back(Read(*current_, relative));
    }
  }

 private:
  const PlatformFolder& Current() const {
    return current_ != nullptr ? *current_ : *listing_.root;
  }

  Level Read(const PlatformFolder& folder, const std::string& relative) {
    Level level{relative, folder.identity(), {}, 0};
    FolderListing listed = ListFolder(folder);
    for (const auto& [name, error] : listed.unexamined) Problem(Join(relative, name), error);
    if (listed.error != 0) Problem(relative, listed.error);
    for (FolderEntry& entry : listed.entries) {
      if (entry.kind == FolderEntry::Kind::kFolder) {
        level.subfolders.push_back(std::move(entry.name));
      } else if (entry.kind == FolderEntry::Kind::kFile && HasAviExtension(entry.name)) {
        listing_.files.push_back(Join(relative, entry.name));
      }
    }
    return level;
  }

  // Back up one level: through "..", which holds no descriptor per level,
  // or, when that is no longer the folder walked before, from the root.
  void ReturnTo(Level& level) {
    if (level.relative.empty()) {
      current_.reset();
      return;
    }
    if (current_ != nullptr) {
      OpenedFolder parent = OpenParentFolder(*current_, level.identity);
      if (parent.folder != nullptr) {
        current_ = std::move(parent.folder);
        return;
      }
    }
    OpenedFolder again = OpenFolderBelow(*listing_.root, level.relative);
    if (again.folder != nullptr && again.folder->identity() == level.identity) {
      current_ = std::move(again.folder);
      return;
    }
    current_.reset();
    // The rest of this folder cannot be reached as it was listed.
    Problem(level.relative, 0);
    level.next = level.subfolders.size();
  }

  void Problem(const std::string& relative, int error) {
    listing_.problems.push_back({listing_.PathOf(relative), error});
  }

  AviFolder& listing_;
  const std::function<bool()>& stop_;
  std::vector<Level> levels_;
  std::unique_ptr<PlatformFolder> current_;  // null while it is the root
};

}  // namespace

std::string AviFolder::PathOf(const std::string& relative) const {
  return relative.empty() ? folder : Join(folder, relative);
}

bool HasAviExtension(const std::string& name) {
  constexpr char kExtension[] = ".avi";
  constexpr std::size_t kLength = sizeof kExtension - 1;
  if (name.size() < kLength) return false;
  return std::equal(name.end() - kLength, name.end(), kExtension, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

AviFolder ListAviFiles(const std::string& folder, const std::function<bool()>& stop) {
  AviFolder listing;
  listing.folder = folder;
  OpenedFolder root = OpenFolder(folder.c_str());
  if (root.folder == nullptr) {
    listing.problems.push_back({folder, root.error});
    return listing;
  }
  listing.root = std::move(root.folder);
  Walk(listing, stop).Run();
  std::sort(listing.files.begin(), listing.files.end());
  return listing;
}

}  // namespace vornak
