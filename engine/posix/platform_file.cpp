// The engine's system calls on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform_file.h"
#include "engine/posix/descriptor.h"
#include "engine/posix/identity.h"

namespace vornak {

static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace {

// A file handle (name_to_handle_at's struct file_handle), kept only where
// /proc is missing: open_by_handle_at opens that very inode again, however
// its name changed, where a reopen by name could open a FIFO or a device
// renamed over it, and run its driver, before any check.
struct InodeHandle {
  std::vector<unsigned char> bytes;
  file_handle* get() { return reinterpret_cast<file_handle*>(bytes.data()); }
};

}  // namespace

struct PlatformFile::Handle {
  Descriptor fd;  // for reading, or for both once OpenForWriting succeeded
  bool writable = false;
  struct stat opened {};               // identity, size and times as opened
  std::unique_ptr<InodeHandle> inode;  // set where /proc is missing
  bool through_link = false;           // its name was a symbolic link, followed
  bool append_only = false;            // its attribute as opened (see LookAt)
};

struct PlatformFolder::Handle {
  Descriptor fd;
  FileIdentity identity;
};

namespace {

// What fstat tells of `fd`, and whether the file is append-only, from one
// statx: a dry run's prediction of the refusal then asks nothing more. A
// kernel without statx is asked by fstat, and tells no attribute.
bool LookAt(int fd, struct stat& info, bool& append_only) {
  struct statx x {};
  append_only = false;
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &x) != 0) {
    return errno == ENOSYS && ::fstat(fd, &info) == 0;
  }
  info = {};
  info.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  info.st_ino = x.stx_ino;
  info.st_mode = x.stx_mode;
  info.st_nlink = x.stx_nlink;
  info.st_uid = x.stx_uid;
  info.st_gid = x.stx_gid;
  info.st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
  info.st_size = static_cast<off_t>(x.stx_size);
  info.st_blksize = static_cast<blksize_t>(x.stx_blksize);
  info.st_blocks = static_cast<blkcnt_t>(x.stx_blocks);
  info.st_atim = {x.stx_atime.tv_sec, x.stx_atime.tv_nsec};
  info.st_mtim = {x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec};
  info.st_ctim = {x.stx_ctime.tv_sec, x.stx_ctime.tv_nsec};
  append_only = (x.stx_attributes_mask & x.stx_attributes & STATX_ATTR_APPEND) != 0;
  return true;
}

OpenedFile Failure(OpenFailure failure, int error) {
  OpenedFile result;
  result.failure = failure;
  result.error = error;
  return result;
}

// procfs, sysfs and their kind hold values, not data: a write replaces the
// value whole, whatever the offset. They are asked about only for a file
// that reports no blocks on a disk, so an ordinary file pays nothing.
bool OnKernelPseudoFileSystem(int fd) {
#ifdef __linux__
  // Not in every kernel's <linux/magic.h>.
  constexpr std::uint32_t kConfigFsMagic = 0x62656570;
  constexpr std::uint32_t kFuseControlMagic = 0x65735543;
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case kConfigFsMagic:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case BINFMTFS_MAGIC:
    case kFuseControlMagic:
      return true;
    default:
      return false;
  }
#else
  (void)fd;
  return false;
#endif
}

// The magic link /proc/self/fd/N names the very file descriptor N holds,
// whatever became of its name since: nothing can be swapped in.
struct ProcLink {
  explicit ProcLink(int fd) { std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd); }
  char path[32];
};

Descriptor ReopenThroughProc(int fd, int flags) {
  return Descriptor(::open(ProcLink(fd).path, flags | O_NOCTTY | O_CLOEXEC));
}

// The handle of the file open as `fd`; false if its file system gives none.
bool HandleOf(int fd, InodeHandle& handle) {
  int mount_id = 0;
  file_handle probe{};
  if (::name_to_handle_at(fd, "", &probe, &mount_id, AT_EMPTY_PATH) == 0 || errno != EOVERFLOW)
    return false;
  handle.bytes.resize(sizeof(file_handle) + probe.handle_bytes);
  handle.get()->handle_bytes = probe.handle_bytes;
  return ::name_to_handle_at(fd, "", handle.get(), &mount_id, AT_EMPTY_PATH) == 0;
}

// The file of `handle` opened again; `mount_fd` is any descriptor on its
// file system. Needs CAP_DAC_READ_SEARCH, as the kernel wants.
Descriptor OpenByHandle(int mount_fd, InodeHandle& handle, int flags) {
  return Descriptor(::open_by_handle_at(mount_fd, handle.get(), flags | O_NOCTTY | O_CLOEXEC));
}

// `name` in the folder `at` (AT_FDCWD for a path as given). The first open
// is an O_PATH one, which runs no driver's open and wakes no FIFO's peer;
// only once that descriptor shows a regular file is the file itself opened,
// through it.
OpenedFile OpenChecked(int at, const char* name, bool follow_links) {
  // The name itself first: a link is followed only when allowed, and then
  // known as one, so a change record can name the file it leads to.
  Descriptor path(::openat(at, name, O_PATH | O_CLOEXEC | O_NOFOLLOW));
  if (!path.valid()) return Failure(OpenFailure::kCannotOpen, errno);
  auto handle = std::make_unique<PlatformFile::Handle>();
  struct stat& info = handle->opened;
  if (!LookAt(path.get(), info, handle->append_only)) {
    return Failure(OpenFailure::kCannotOpen, errno);
  }
  if (S_ISLNK(info.st_mode)) {
    if (!follow_links) return Failure(OpenFailure::kLink, 0);
    path = Descriptor(::openat(at, name, O_PATH | O_CLOEXEC));
    if (!path.valid()) return Failure(OpenFailure::kCannotOpen, errno);
    if (!LookAt(path.get(), info, handle->append_only)) {
      return Failure(OpenFailure::kCannotOpen, errno);
    }
    handle->through_link = true;
  }
  if (S_ISDIR(info.st_mode)) return Failure(OpenFailure::kNotRegular, EISDIR);
  if (!S_ISREG(info.st_mode)) return Failure(OpenFailure::kNotRegular, 0);
  if (info.st_blocks == 0 && OnKernelPseudoFileSystem(path.get()))
    return Failure(OpenFailure::kPseudoFile, 0);

  handle->fd = ReopenThroughProc(path.get(), O_RDONLY);
  if (!handle->fd.valid() && errno == ENOENT) {  // no /proc
    handle->inode = std::make_unique<InodeHandle>();
    if (!HandleOf(path.get(), *handle->inode))
      return Failure(OpenFailure::kNoSafeReopen, errno != 0 ? errno : EOPNOTSUPP);
    // The handle is read in the file system of a descriptor it is given,
    // which cannot be an O_PATH one: the file's folder, if it is on the
    // same file system.
    Descriptor parent;
    if (at == AT_FDCWD) {
      const std::string folder = ParentPath(name);
      parent = Descriptor(::open(folder.empty() ? "." : folder.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    }
    const int mount_fd = at == AT_FDCWD ? parent.get() : at;
    struct stat mount {};
    if (mount_fd < 0 || ::fstat(mount_fd, &mount) != 0)
      return Failure(OpenFailure::kNoSafeReopen, errno);
    if (mount.st_dev != info.st_dev) return Failure(OpenFailure::kNoSafeReopen, EXDEV);
    handle->fd = OpenByHandle(mount_fd, *handle->inode, O_RDONLY);
    // A handle goes stale when its file was removed, or renamed over.
    if (!handle->fd.valid() && errno == ESTALE) return Failure(OpenFailure::kChanged, 0);
    if (!handle->fd.valid()) return Failure(OpenFailure::kNoSafeReopen, errno);
  }
  if (!handle->fd.valid()) return Failure(OpenFailure::kCannotOpen, errno);
  OpenedFile result;
  result.file = std::make_unique<PlatformFile>(std::move(handle));
  return result;
}

OpenedFolder AdoptFolder(Descriptor fd) {
  if (!fd.valid()) return {nullptr, errno};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return {nullptr, errno};
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->fd = std::move(fd);
  handle->identity = IdentityOf(info);
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC;

FolderEntry::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FolderEntry::Kind::kFile;
  if (S_ISDIR(mode)) return FolderEntry::Kind::kFolder;
  return FolderEntry::Kind::kOther;
}

struct CloseDir {
  void operator()(DIR* stream) const { ::closedir(stream); }
};

}  // namespace

OpenedFile OpenRegularFile(const char* path) { return OpenChecked(AT_FDCWD, path, true); }

OpenedFile OpenRecordedFile(const char* path) { return OpenChecked(AT_FDCWD, path, false); }

OpenedFile OpenRegularFileIn(const PlatformFolder& folder, const std::string& name) {
  return OpenChecked(folder.handle().fd.get(), name.c_str(), false);
}

OpenedFolder OpenFolder(const char* path) {
  return AdoptFolder(Descriptor(::open(path, kFolderFlags)));
}

OpenedFolder DuplicateFolder(const PlatformFolder& folder) {
  Descriptor fd(::fcntl(folder.handle().fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!fd.valid()) return {nullptr, errno};
  auto handle = std::make_unique<PlatformFolder::Handle>();
  handle->fd = std::move(fd);
  handle->identity = folder.identity();
  return {std::make_unique<PlatformFolder>(std::move(handle)), 0};
}

bool IsRemoteStorage(const char* path) {
#ifdef __linux__
  struct statfs fs {};
  if (::statfs(path, &fs) != 0) return false;
  // Not in <linux/magic.h>: the network file systems' own headers hold them.
  constexpr unsigned long kFuse = 0x65735546, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42,
                          kCeph = 0x00C36400, kAfs = 0x5346414F;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case V9FS_MAGIC:
    case kCifs:
    case kSmb2:
    case kCeph:
    case kAfs:
      return true;
    case kFuse: {
      // A FUSE file system over a block device (ntfs-3g's fuseblk) names
      // that device; one over a network or a program names none.
      struct stat info {};
      return ::stat(path, &info) == 0 && major(info.st_dev) == 0;
    }
    default:
      return false;
  }
#else
  (void)path;
  return false;
#endif
}

bool IsFolder(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

OpenedFolder OpenSubfolder(const PlatformFolder& parent, const std::string& name) {
  const int at = parent.handle().fd.get();
  Descriptor fd(::openat(at, name.c_str(), kFolderFlags | O_NOFOLLOW));
  // With O_DIRECTORY a link in the folder's place fails as "not a folder";
  // name it for what it is.
  if (!fd.valid()) {
    const int error = errno;
    struct stat info {};
    const bool link = error == ENOTDIR &&
                      ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(info.st_mode);
    return {nullptr, link ? ELOOP : error};
  }
  return AdoptFolder(std::move(fd));
}

namespace {

// The identity of the folder open at `fd` (an O_PATH descriptor), its
// attributes asked of the storage itself, not of a cache; false when it is
// no folder (a link now) or cannot be asked.
bool AskedFolder(int fd, FileIdentity& identity) {
  struct statx looked {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_INO, &looked) == 0) {
    identity = {makedev(looked.stx_dev_major, looked.stx_dev_minor), looked.stx_ino};
    return S_ISDIR(looked.stx_mode);
  }
  struct stat info {};
  if (errno != ENOSYS || ::fstat(fd, &info) != 0) return false;
  identity = IdentityOf(info);
  return S_ISDIR(info.st_mode);
}

}  // namespace

bool FolderStillBelow(const PlatformFolder& root, const std::string& relative,
                      FileIdentity expected) {
  // By names only: an O_PATH open asks the storage for its lookup and
  // opens nothing there. A client may answer the lookup from its cache for
  // a while (FUSE's entry time, a second by default), so each level's
  // attributes are asked of the storage itself: a folder that became a link
  // meanwhile reads as one, or fails, as FUSE fails a node whose type
  // changed.
  FileIdentity identity = root.identity();
  Descriptor current;
  int at = root.handle().fd.get();
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    current = Descriptor(::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!current.valid() || !AskedFolder(current.get(), identity)) return false;
    at = current.get();
    start = end + 1;
  }
  return identity == expected;
}

OpenedFolder OpenParentFolder(const PlatformFolder& child, FileIdentity expected) {
  OpenedFolder parent =
      AdoptFolder(Descriptor(::openat(child.handle().fd.get(), "..", kFolderFlags)));
  if (parent.folder != nullptr && parent.folder->identity() != expected) return {nullptr, 0};
  return parent;
}

FolderListing ListFolder(const PlatformFolder& folder) {
  FolderListing listing;
  // A descriptor of its own: the directory stream owns and moves it.
  Descriptor fd(::openat(folder.handle().fd.get(), ".", kFolderFlags));
  if (!fd.valid()) {
    listing.error = errno;
    return listing;
  }
  const int at = fd.get();
  const std::unique_ptr<DIR, CloseDir> stream(::fdopendir(at));
  if (stream == nullptr) {
    listing.error = errno;
    return listing;
  }
  fd.Release();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream.get());
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry listed{std::string(name), FolderEntry::Kind::kOther};
    if (entry->d_type == DT_REG) {
      listed.kind = FolderEntry::Kind::kFile;
    } else if (entry->d_type == DT_DIR) {
      listed.kind = FolderEntry::Kind::kFolder;
    } else if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        listing.unexamined.emplace_back(listed.name, errno);
        continue;
      }
      listed.kind = KindOf(info.st_mode);
    }
    listing.entries.push_back(std::move(listed));
  }
  return listing;
}

PlatformFile::PlatformFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

PlatformFolder::PlatformFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

PlatformFolder::~PlatformFolder() = default;

FileIdentity PlatformFolder::identity() const { return handle_->identity; }

ReadResult PlatformFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::pread(handle_->fd.get(), buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

std::int64_t PlatformFile::SizeNow() {
  struct stat now {};
  return ::fstat(handle_->fd.get(), &now) == 0 ? static_cast<std::int64_t>(now.st_size) : -1;
}

int PlatformFile::OpenForWriting() {
  if (handle_->writable) return 0;
  Descriptor fd = handle_->inode == nullptr
                      ? ReopenThroughProc(handle_->fd.get(), O_RDWR)
                      : OpenByHandle(handle_->fd.get(), *handle_->inode, O_RDWR);
  if (!fd.valid()) return errno;
  handle_->fd = std::move(fd);
  handle_->writable = true;
  return 0;
}

namespace {

// Two refusals that an open for writing meets and faccessat does not know:
// the append-only attribute (EPERM), and a program running from the file
// (ETXTBSY). The first is known from the look at the open; only a file
// that someone may execute is looked for among the running programs, so a
// capture pays nothing more. Without /proc there is no
// list of programs to look in: such a file is then opened for writing by
// its handle and closed at once, the one way left to know.
int RefusalOfWritingTo(const PlatformFile::Handle& handle) {
  const int fd = handle.fd.get();
  const struct stat& opened = handle.opened;
  if (handle.append_only) return EPERM;
  if ((opened.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return 0;
  if (handle.inode != nullptr) {
    const Descriptor writer = OpenByHandle(fd, *handle.inode, O_WRONLY);
    return !writer.valid() && errno == ETXTBSY ? ETXTBSY : 0;
  }
  DIR* const processes = ::opendir("/proc");
  if (processes == nullptr) return 0;
  int refusal = 0;
  while (const dirent* entry = ::readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    struct stat program {};
    const std::string exe = std::string(entry->d_name) + "/exe";
    if (::fstatat(::dirfd(processes), exe.c_str(), &program, 0) == 0 &&
        program.st_dev == opened.st_dev && program.st_ino == opened.st_ino) {
      refusal = ETXTBSY;
      break;
    }
  }
  ::closedir(processes);
  return refusal;
}

// As the open would be judged: by the effective user, on this very file.
int AccessForWriting(const PlatformFile::Handle& handle) {
  // Without /proc, the descriptor itself is asked (faccessat2, Linux 5.8).
  const int result = handle.inode == nullptr
                         ? ::faccessat(AT_FDCWD, ProcLink(handle.fd.get()).path, W_OK, AT_EACCESS)
                         : ::faccessat(handle.fd.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH);
  return result == 0 ? 0 : errno;
}

}  // namespace

int PlatformFile::CheckWritable() {
  const int refusal = AccessForWriting(*handle_);
  return refusal != 0 ? refusal : RefusalOfWritingTo(*handle_);
}

int PlatformFile::WriteAt(std::int64_t offset, const char* bytes, std::size_t size) {
  if (!handle_->writable) return EBADF;
  while (size > 0) {
    const ssize_t n = ::pwrite(handle_->fd.get(), bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

int PlatformFile::SyncData() { return ::fdatasync(handle_->fd.get()) == 0 ? 0 : errno; }

int PlatformFile::RestoreModificationTime() {
  // Both times are set: some file systems (exFAT and bindfs through FUSE)
  // answer a change of the modification time alone with success and keep
  // nothing. What was kept is read back, so such a success is not believed.
  const struct stat& opened = handle_->opened;
  const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
  if (::futimens(handle_->fd.get(), times) != 0) return errno;
  struct stat now {};
  if (::fstat(handle_->fd.get(), &now) != 0) return errno;
  const bool kept =
      now.st_mtim.tv_sec == opened.st_mtim.tv_sec && now.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
  return kept ? 0 : ENOTSUP;
}

int PlatformFile::SetModificationTime(FileTime modified) {
  // The access time is given too, for the file systems that keep nothing
  // of a change of the modification time alone.
  const struct timespec times[2] = {handle_->opened.st_atim,
                                    {static_cast<time_t>(modified.seconds), modified.nanoseconds}};
  return ::futimens(handle_->fd.get(), times) == 0 ? 0 : errno;
}

int PlatformFile::Close() { return handle_->fd.Close(); }

PlatformFile::~PlatformFile() = default;

FileIdentity PlatformFile::identity() const { return IdentityOf(handle_->opened); }

std::string PlatformFile::RecordPath(const std::string& reached_by,
                                     const std::string& working_folder) const {
  const auto absolute = [&] {
    return working_folder.empty() || reached_by.starts_with('/')
               ? AbsolutePath(reached_by)
               : JoinPath(working_folder, reached_by);
  };
  if (!handle_->through_link || !handle_->fd.valid()) return absolute();
  const std::string proc = "/proc/self/fd/" + std::to_string(handle_->fd.get());
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(proc.c_str(), target.data(), target.size());
  // Where the system cannot tell, the name given: an undo then refuses it as
  // a link rather than follow it.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
    return absolute();
  }
  target.resize(static_cast<std::size_t>(length));
  return target;
}

std::int64_t PlatformFile::SizeWhenOpened() const { return handle_->opened.st_size; }

FileTime PlatformFile::ModifiedWhenOpened() const {
  return {handle_->opened.st_mtim.tv_sec,
          static_cast<std::int32_t>(handle_->opened.st_mtim.tv_nsec)};
}

std::string WorkingFolder() {
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::string folder = WorkingFolder();
  return folder.empty() ? path : JoinPath(folder, path);
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
  return ::fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t TellStream(std::FILE* stream) { return ::ftello(stream); }

bool IdentityOfPath(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

}  // namespace vornak
