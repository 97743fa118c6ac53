// Everything the engine needs from the operating system beyond ISO C lives
// behind these few calls: posix/platform_file.cpp, and on Windows
// windows/platform_file.cpp (files) and windows/platform_folder.cpp (the
// walk's folders), implement them; platform_file.cpp holds what both share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/label_file.h"
#include "names/path_rules.h"

namespace vornak {

// Names one file whatever path reached it (a hard link, a symbolic link).
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

class PlatformFile;
class PlatformFolder;

enum class OpenFailure {
  kNone,
  kCannotOpen,   // see the error
  kNotRegular,   // a directory, FIFO, device...: left unopened
  kInUse,        // another program holds it and lets nobody write it (Windows)
  kChanged,      // it was swapped for another file between the look and the open
  kLink,         // below a walked folder, the path leads through a symbolic link
  kPseudoFile,   // a kernel pseudo-file (procfs, sysfs...): not data on a disk
  kNoSafeReopen  // no /proc, nor a file handle to open it by (see the error)
};

struct OpenedFile {
  std::unique_ptr<PlatformFile> file;  // set when the open succeeded
  OpenFailure failure = OpenFailure::kNone;
  int error = 0;  // errno of the failure, if one is known
};

// Opens an existing regular file, and only a regular file: anything else
// is refused before it is opened, so a FIFO's peer or a device never
// notices us. Where the system allows, the file is opened for reading and
// reopened for writing only when a label is to be written, so a file left
// as it was is never opened for writing (no copy-up on overlayfs, no
// CLOSE_WRITE for watchers). Symbolic links are followed: the user named it.
OpenedFile OpenRegularFile(const char* path);

// The file at a change record's path, refused (kLink) when that path is
// itself a symbolic link: the record names the file the repair changed,
// never a link to it. On Windows it is opened by its exact name through its
// folder, as a walk opens it.
OpenedFile OpenRecordedFile(const char* path);

// The same for `relative` below `folder` (components joined by
// kPathSeparator), reached through no symbolic link at the moment of the
// open, however the tree changed since it was listed.
OpenedFile OpenRegularFileBelow(const PlatformFolder& folder, const std::string& relative);
// The same for the file `name` directly in `folder`, itself no link.
OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name);

class PlatformFile final : public LabelFile {
 public:
  struct Handle;
  explicit PlatformFile(std::unique_ptr<Handle> handle);
  ~PlatformFile() override;

  std::int64_t SizeWhenOpened() const override;
  std::int64_t SizeNow() override;
  ReadResult ReadAt(std::int64_t offset, char* buffer, std::size_t size) override;
  int WriteAt(std::int64_t offset, const char* bytes, std::size_t size) override;
  int OpenForWriting() override;
  int CheckWritable() override;
  int SyncData() override;
  int RestoreModificationTime() override;
  FileTime ModifiedWhenOpened() const override;
  int SetModificationTime(FileTime modified) override;
  int Close() override;

  // Asked before Close: on Windows it reads the open file.
  FileIdentity identity() const;
  // The full path a change record names this file by, given the path it
  // was reached by: as AbsolutePath makes it, but naming the file itself.
  // A name that was a symbolic link the open followed is the file it led
  // to (on Linux; Windows keeps the name given). A file opened through its
  // folder keeps its name exactly: on Windows a full path would drop its
  // trailing dots and spaces, or turn CON.avi into the console. A relative
  // path starts from `working_folder` where given (see WorkingFolder).
  std::string RecordPath(const std::string& reached_by,
                         const std::string& working_folder = {}) const;

 private:
  std::unique_ptr<Handle> handle_;
};

// A folder held open for a walk: what lies below it is reached through it.
class PlatformFolder {
 public:
  struct Handle;
  explicit PlatformFolder(std::unique_ptr<Handle> handle);
  ~PlatformFolder();

  FileIdentity identity() const;
  const Handle& handle() const { return *handle_; }

 private:
  std::unique_ptr<Handle> handle_;
};

struct OpenedFolder {
  std::unique_ptr<PlatformFolder> folder;  // set when the open succeeded
  int error = 0;
};

struct FolderEntry {
  enum class Kind { kFile, kFolder, kOther };  // kOther: links, junctions, devices...
  std::string name;
  Kind kind = Kind::kOther;
};

struct FolderListing {
  std::vector<FolderEntry> entries;
  // Entries whose kind could not be looked at, with the errno.
  std::vector<std::pair<std::string, int>> unexamined;
  int error = 0;  // errno of a failure to read the folder itself
};

// True when `path` names a folder (through a link, too), read with the same
// code page as every other call here.
bool IsFolder(const char* path);

// The identity of the file or folder `path` names (links followed), if it
// can be looked at, without opening it for anything.
bool IdentityOfPath(const std::string& path, FileIdentity& identity);

// The folder a user named (a symbolic link to it is followed).
OpenedFolder OpenFolder(const char* path);
// A folder inside `parent`, never through a symbolic link or junction.
OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name);
// The folder `relative` below `root`, through no symbolic link.
OpenedFolder OpenFolderBelow(const PlatformFolder& root, const std::string& relative);
// Whether `relative`, a folder's path below `root` ("" for the root
// itself), still leads to the folder of `expected` identity, looked up
// afresh by its names with no link followed, each level's attributes asked
// of the storage itself, past a client's cache of names: a lookup and a
// look at the attributes a level, at most, where the system allows.
bool FolderStillBelow(const PlatformFolder& root, const std::string& relative,
                      FileIdentity expected);
// The folder holding `child`, if it is still the one with `expected`
// identity; fails otherwise (the tree was changed meanwhile).
OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity expected);
FolderListing ListFolder(const PlatformFolder& folder);
// The same folder held once more, by a handle of its own, so that a file in
// it can be opened on another thread after the walk has moved on. Asks
// nothing of the folder's storage.
OpenedFolder DuplicateFolder(const PlatformFolder& folder);

// Whether each request to the storage that holds `path` crosses a network
// or a program (NFS, SMB, a FUSE file system that is no disk's, a Windows
// share): there, files repaired side by side keep requests in flight while
// others wait, where a local disk would only seek more.
bool IsRemoteStorage(const char* path);

// The path as seen from the root: relative ones joined to the working
// folder, the bytes of the name kept as they are ("..", links and all).
std::string AbsolutePath(const std::string& path);

// The working folder, for a caller that makes many paths absolute and asks
// once: the program never changes it. Empty where the system keeps it in
// the process and answers without a call (Windows), or cannot tell.
std::string WorkingFolder();

// 64-bit stream positions, whatever the width of long.
int SeekStream(std::FILE* stream, std::int64_t offset, int origin);
std::int64_t TellStream(std::FILE* stream);

}  // namespace vornak
