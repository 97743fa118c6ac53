// From what a user names to the files to repair, for every front end: a
// file stands for itself; a folder, when folders are walked (`-r`, and
// every folder given to the dialog), for the AVI files below it, each
// reached as the walk reached it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/avi_folder.h"
#include "engine/platform_file.h"

namespace vornak {

// A file as a name led to it. Valid only while it is handed on: the walk's
// folders are held open for that long.
struct NamedFile {
  std::string path;  // the name given, or the folder's joined with `relative`
  // For a file the walk of a named folder met: that folder (shared with
  // the files held from it, which may outlive the walk) and the file's
  // place below it. Null for any other file.
  std::shared_ptr<const PlatformFolder> root;
  std::string relative;
  // The folder that holds it, for a walked or a listed file; null for a
  // file named by itself.
  const PlatformFolder* holder = nullptr;
  std::string name;  // its name in `holder`

  // Opens it as it was reached: a named file by its name, links and all
  // (the user named it); a walked or listed one through the folder that
  // holds it, so no link put into the tree meanwhile leads out of it.
  OpenedFile Open() const;
  // See StillWhereWalked below.
  bool StillWhereWalked() const;
};

// A file as a name led to it, valid after it is handed on: the folder that
// holds it is held by a handle of its own. For a file opened on another
// thread while the walk moves on.
struct HeldFile {
  std::string path;
  std::unique_ptr<PlatformFolder> holder;  // null for a file named by itself
  std::string name;
  std::shared_ptr<const PlatformFolder> root;  // for a walked file, as in NamedFile
  std::string relative;
  int error = 0;  // the folder could not be held again: the open fails so

  // Opens it as NamedFile::Open would have.
  OpenedFile Open() const;
  // Whether the folder that holds a walked file is still the one its path
  // below the walk's root names, looked up afresh with no link followed.
  // Storage that resolves names itself (FUSE, network file systems) opens
  // a name below a held folder by the folder's path: a folder swapped for
  // a link since it was listed would lead a write out of the tree. Asked
  // after the file's open, before its first write; true for any file not
  // walked.
  bool StillWhereWalked() const;
};

HeldFile Hold(const NamedFile& file);

struct NamedFilesVisitor {
  // Once a named folder is open, before its walk (a long one, perhaps).
  std::function<void()> folder;
  std::function<void(const NamedFile& file)> file;
  // A folder that could not be opened or an entry of it that could not be
  // looked at, by its path from the name given; errno, or 0 when the
  // folder changed while it was walked.
  std::function<void(const WalkProblem& problem)> problem;
  // Asked before each entry of a walk; true ends it.
  std::function<bool()> stop;
};

// For names a folder's listing returned (a Windows program expands its
// own patterns): each is that very entry, whatever its name ("CON.avi"
// listed is a file, never the console), so it is opened through the folder
// that listed it. The folder is kept here from one name to the next: a
// pattern's files share it.
struct ListingFolder {
  std::string path;
  std::unique_ptr<PlatformFolder> folder;
};

enum class NamedFilesEnd {
  kDone,
  kStopped,             // `stop` ended a walk
  kFolderWithoutFiles,  // a folder walked to its end met no AVI file
};

// Hands on, in order, the files that `name` stands for. Without
// `walk_folders` every name is handed on as a file, so a folder is
// refused as one. With `listing`, `name` is one a folder's listing
// returned, and a file is opened through that folder, as a walk opens what
// it lists.
NamedFilesEnd VisitNamedFiles(const std::string& name, bool walk_folders,
                              const NamedFilesVisitor& visitor, ListingFolder* listing = nullptr);

// Whether `path` lies somewhere below the folder `name`, told by the
// folders' identities, so any spelling of either counts; false when `name`
// is no folder. Costs a lookup per folder above `path`.
bool FolderHolds(const std::string& name, const std::string& path);

}  // namespace vornak
