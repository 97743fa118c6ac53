#include "engine/avi_folder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vornak {

namespace {

// One folder on the way down: its own name (a level holds no more of the
// path, so a walk's memory grows with its depth, not with its square), what
// it is, and its entries still to visit. A subfolder's name carries a
// separator at its end, so the listing sorts as the whole relative paths do
// ("a.avi" before "a/x.avi" whichever the walk meets first).
struct Level {
  std::string name;
  FileIdentity identity;
  std::vector<std::string> entries;
  std::size_t next = 0;
};

bool IsSubfolder(const std::string& entry) { return entry.back() == kPathSeparator; }

class Walk {
 public:
  Walk(const PlatformFolder& root, const AviWalkVisitor& visitor)
      : root_(root), visitor_(visitor) {}

  bool Run() {
    levels_.push_back(Read(root_, ""));  // the root's name is no part of the paths
    while (!levels_.empty()) {
      if (visitor_.stop && visitor_.stop()) return false;
      Level& level = levels_.back();
      if (level.next == level.entries.size()) {
        levels_.pop_back();
        if (!levels_.empty()) ReturnTo(levels_.back());
        continue;
      }
      const std::string& entry = level.entries[level.next++];
      if (!IsSubfolder(entry)) {
        visitor_.file(Current(), entry, JoinPath(Relative(levels_.size()), entry));
        continue;
      }
      std::string name = entry.substr(0, entry.size() - 1);
      OpenedFolder child = OpenSubfolder(Current(), name);
      if (child.folder == nullptr) {
        // Swapped for a link since it was listed: not followed, as ever.
        if (child.error != ELOOP) Problem(JoinPath(Relative(levels_.size()), name), child.error);
        continue;
      }
      current_ = std::move(child.folder);
      levels_.push_back(Read(*current_, std::move(name)));
    }
    return true;
  }

 private:
  const PlatformFolder& Current() const { return current_ != nullptr ? *current_ : root_; }

  // The path of the first `depth` levels below the root, built when a file
  // or a problem needs it.
  std::string Relative(std::size_t depth) const {
    std::string relative;
    for (std::size_t i = 1; i < depth; ++i) AppendToPath(relative, levels_[i].name);
    return relative;
  }

  // Reads `folder`, the level below the last one held.
  Level Read(const PlatformFolder& folder, std::string name) {
    Level level{std::move(name), folder.identity(), {}, 0};
    FolderListing listed = ListFolder(folder);
    if (!listed.unexamined.empty() || listed.error != 0) {
      const std::string relative = JoinPath(Relative(levels_.size()), level.name);
      for (const auto& [entry, error] : listed.unexamined)
        Problem(JoinPath(relative, entry), error);
      if (listed.error != 0) Problem(relative, listed.error);
    }
    for (FolderEntry& entry : listed.entries) {
      if (entry.kind == FolderEntry::Kind::kFolder) {
        level.entries.push_back(std::move(entry.name) + kPathSeparator);
      } else if (entry.kind == FolderEntry::Kind::kFile && HasAviExtension(entry.name)) {
        level.entries.push_back(std::move(entry.name));
      }
    }
    std::sort(level.entries.begin(), level.entries.end());
    return level;
  }

  // Back up one level: through "..", which holds no descriptor per level,
  // or, when that is no longer the folder walked before, from the root.
  void ReturnTo(Level& level) {
    if (levels_.size() == 1) {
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
    const std::string relative = Relative(levels_.size());
    OpenedFolder again = OpenFolderBelow(root_, relative);
    if (again.folder != nullptr && again.folder->identity() == level.identity) {
      current_ = std::move(again.folder);
      return;
    }
    current_.reset();
    // The rest of this folder cannot be reached as it was listed.
    Problem(relative, 0);
    level.next = level.entries.size();
  }

  void Problem(const std::string& relative, int error) {
    if (visitor_.problem) visitor_.problem(relative, error);
  }

  const PlatformFolder& root_;
  const AviWalkVisitor& visitor_;
  std::vector<Level> levels_;
  std::unique_ptr<PlatformFolder> current_;  // null while it is the root
};

}  // namespace

bool WalkAviFiles(const PlatformFolder& root, const AviWalkVisitor& visitor) {
  return Walk(root, visitor).Run();
}

bool HasAviExtension(const std::string& name) {
  constexpr char kExtension[] = ".avi";
  constexpr std::size_t kLength = sizeof kExtension - 1;
  if (name.size() < kLength) return false;
  return std::equal(name.end() - kLength, name.end(), kExtension,
                    [](char a, char b) { return AsciiLower(a) == b; });
}

}  // namespace vornak
