/*
 * Turns one name into files handed to a visitor, and opens each file the way it was reached. A
 * plain name yields one file; a folder is opened, kept as the shared root and walked, with the
 * walk's current folder lent to each file by pointer. Hold replaces that loan with a handle of its
 * own, so the result can still be opened after the callback returns.
 */
#include "engine/named_files.h"

#include <utility>

#include "names/path_rules.h"

namespace vornak {

namespace {

// A named file by its name, links and all; a walked or listed one through
// the folder that holds it.
OpenedFile OpenAsReached(const std::string& path, const PlatformFolder* holder,
                         const std::string& name) {
  return holder == nullptr ? OpenRegularFile(path.c_str()) : OpenRegularFileIn(*holder, name);
}

}  // namespace

OpenedFile NamedFile::Open() const { return OpenAsReached(path, holder, name); }

// Only a walked file has a root; a listed one has just a holder, so it answers true without a
// lookup, as does a file named by itself.
bool NamedFile::StillWhereWalked() const {
  return root == nullptr || holder == nullptr ||
         FolderStillBelow(*root, ParentPath(relative), holder->identity());
}

bool HeldFile::StillWhereWalked() const {
  return root == nullptr || holder == nullptr ||
         FolderStillBelow(*root, ParentPath(relative), holder->identity());
}

HeldFile Hold(const NamedFile& file) {
  HeldFile held;
  held.path = file.path;
  held.name = file.name;
  if (file.root != nullptr) {
    held.root = file.root;
    held.relative = file.relative;
  }
  // A failed copy is not reported here: it leaves the error in the result, and HeldFile::Open
  // hands it on.
  if (file.holder != nullptr) {
    OpenedFolder copy = DuplicateFolder(*file.holder);
    held.holder = std::move(copy.folder);
    held.error = copy.error;
  }
  return held;
}

OpenedFile HeldFile::Open() const {
  // Must come first: a failed Hold leaves `holder` null, which OpenAsReached would take for a file
  // named by itself and open by its path, links followed.
  if (error != 0) {
    OpenedFile failed;
    failed.failure = OpenFailure::kCannotOpen;
    failed.error = error;
    return failed;
  }
  return OpenAsReached(path, holder.get(), name);
}

NamedFilesEnd VisitNamedFiles(const std::string& name, bool walk_folders,
                              const NamedFilesVisitor& visitor, ListingFolder* listing) {
  if (!walk_folders || !IsFolder(name.c_str())) {
    NamedFile file;
    file.path = name;
    // Through the folder that listed it, where its name is only a name.
    if (listing != nullptr) {
      const std::size_t start = NameStart(name);
      const std::string folder = start == 0 ? "." : name.substr(0, start);
      // With `start` 6, "clips/a.avi" gives the folder "clips/" and the name "a.avi". A folder
      // that failed to open is tried again for the next name, since its pointer is still null.
      if (listing->folder == nullptr || listing->path != folder) {
        listing->folder = OpenFolder(folder.c_str()).folder;
        listing->path = folder;
      }
      if (listing->folder != nullptr) {
        file.holder = listing->folder.get();
        file.name = name.substr(start);
      }
    }
    visitor.file(file);
    return NamedFilesEnd::kDone;
  }
  OpenedFolder opened = OpenFolder(name.c_str());
  if (opened.folder == nullptr) {
    if (visitor.problem) visitor.problem({name, opened.error});
    return NamedFilesEnd::kDone;
  }
  const std::shared_ptr<const PlatformFolder> root = std::move(opened.folder);
  if (visitor.folder) visitor.folder();
  AviWalkVisitor walk;
  bool met_a_file = false;
  walk.file = [&](const PlatformFolder& holder, const std::string& entry,
                  const std::string& relative) {
    met_a_file = true;
    visitor.file(NamedFile{.path = JoinPath(name, relative),
                           .root = root,
                           .relative = relative,
                           .holder = &holder,
                           .name = entry});
  };
  if (visitor.problem) {
    walk.problem = [&](const std::string& relative, int error) {
      visitor.problem({relative.empty() ? name : JoinPath(name, relative), error});
    };
  }
  walk.stop = visitor.stop;
  // A stopped walk is told apart first, so a folder left early is not reported as one without
  // files.
  if (!WalkAviFiles(*root, walk)) return NamedFilesEnd::kStopped;
  return met_a_file ? NamedFilesEnd::kDone : NamedFilesEnd::kFolderWithoutFiles;
}

bool FolderHolds(const std::string& name, const std::string& path) {
  FileIdentity folder;
  if (!IsFolder(name.c_str()) || !IdentityOfPath(name, folder)) return false;
  for (std::string above = ParentPath(path); !above.empty();) {
    FileIdentity identity;
    if (IdentityOfPath(above, identity) && identity == folder) return true;
    const std::string parent = ParentPath(above);
    // A path that is its own parent is the top; without this the loop would never end there.
    if (parent == above) break;
    above = parent;
  }
  return false;
}

}  // namespace vornak
