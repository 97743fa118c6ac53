// Where the dialog's queued files came from. A file queued through a folder's walk
// is repaired only while it is still inside that folder, reached from it
// through no symbolic link as the walk reached it: a folder of its path
// swapped for a link between the walk and the batch leads nowhere outside.
// A file named by itself is opened by its name, links and all: the user
// named it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform_file.h"

namespace vornak {

class WalkedFiles {
 public:
  // `path` was queued by the walk of `folder`, at `relative` below it.
  void Remember(const std::string& path, const PlatformFolder& folder,
                const std::string& folder_path, const std::string& relative);
  // `path` was named by itself.
  void Forget(const std::string& path) { files_.erase(path); }
  // Opens a queued file as it came. During a batch the folder last opened
  // is held, so the files of one folder cost no more than those of -r.
  OpenedFile Open(const std::string& path);
  // The queue was emptied: nothing is remembered or held any longer.
  void Clear();

 private:
  struct Origin {
    std::string folder;
    FileIdentity identity;  // the folder's when it was walked
    std::string relative;
  };
  std::map<std::string, Origin> files_;
  std::string held_path_;
  std::unique_ptr<PlatformFolder> held_;
};

}  // namespace vornak
