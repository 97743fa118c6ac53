#include "cli/log_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/posix/descriptor.h"
#include "engine/posix/identity.h"

namespace vornak::cli {

namespace {

std::string KindOf(mode_t mode) {
  return S_ISDIR(mode)    ? "a folder"
         : S_ISFIFO(mode) ? "a FIFO"
         : S_ISCHR(mode)  ? "a character device"
         : S_ISBLK(mode)  ? "a block device"
         : S_ISSOCK(mode) ? "a socket"
                          : "not a regular file";
}

// The file held by `look` (an O_PATH descriptor) opened with `flags`:
// through /proc, which reaches that very file; without /proc by its name,
// and only if the name still leads to it.
Descriptor Reopen(const Descriptor& look, const std::string& path, int flags,
                  const struct stat& looked) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", look.get());
  Descriptor fd(::open(proc, flags | O_CLOEXEC | O_NOCTTY));
  if (fd.valid() || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return fd;
  fd = Descriptor(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat opened {};
  if (fd.valid() && (::fstat(fd.get(), &opened) != 0 || IdentityOf(opened) != IdentityOf(looked))) {
    errno = ENOENT;  // swapped meanwhile: nothing of it is touched
    return Descriptor();
  }
  return fd;
}

// The folder that holds (or would hold) `path`.
std::string FolderOf(const std::string& path) {
  const std::string parent = ParentPath(path);
  return !parent.empty() ? parent : path.starts_with('/') ? "/" : ".";
}

// Whether the file open at `fd`, of `size` bytes, begins otherwise than a
// log that begins with `start`; a read that fails tells nothing.
bool HoldsSomethingElse(int fd, off_t size, std::string_view start) {
  if (size == 0) return false;
  std::string head(start.size(), '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  return got > 0 && !BeginsAsLog(head.substr(0, static_cast<std::size_t>(got)), start);
}

}  // namespace

struct LogFile::Handle {
  Descriptor fd;
  FileIdentity identity;
  bool readable = false;  // its last byte can be looked at before each append
};

namespace {

// A log just made is named in its folder only once the folder is on the
// disk too; a file system that cannot sync a folder keeps its names by
// itself.
std::string SyncFolderOf(const std::string& path) {
  const Descriptor fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return std::strerror(errno);
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) return std::strerror(errno);
  return "";
}

}  // namespace

IdentityNames SystemIdentityNames() { return {"device", "inode"}; }

LogFile::LogFile() : handle_(std::make_unique<Handle>()) {}

LogFile::~LogFile() = default;

FileIdentity LogFile::identity() const { return handle_->identity; }

std::string LogFile::Open(const std::string& path, std::string_view start) {
  // Twice at most: a log made by another run between the look and the
  // making is opened as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Descriptor look(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!look.valid() && errno == ENOENT) {
      Descriptor made(
          ::open(path.c_str(),
                 O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644));
      if (!made.valid() && errno == EEXIST) continue;
      if (!made.valid()) return std::strerror(errno);
      struct stat info {};
      if (::fstat(made.get(), &info) != 0) return std::strerror(errno);
      handle_->identity = IdentityOf(info);
      handle_->fd = std::move(made);
      handle_->readable = true;
      return SyncFolderOf(path);
    }
    if (!look.valid()) return std::strerror(errno);
    struct stat info {};
    if (::fstat(look.get(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return KindOf(info.st_mode) + ", not a regular file";
    // Read access too, to see whether the last line was torn; a log that
    // may only be written is appended to as it is.
    Descriptor fd = Reopen(look, path, O_RDWR | O_APPEND, info);
    const bool readable = fd.valid();
    if (!readable && errno == EACCES) fd = Reopen(look, path, O_WRONLY | O_APPEND, info);
    if (!fd.valid()) return std::strerror(errno);
    if (readable && HoldsSomethingElse(fd.get(), info.st_size, start)) return kNotALog;
    handle_->readable = readable;
    handle_->identity = IdentityOf(info);
    handle_->fd = std::move(fd);
    return "";
  }
  return std::strerror(EEXIST);
}

std::string LogFile::Rehearse(const std::string& path, std::string_view start) {
  const Descriptor look(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!look.valid() && errno == ENOENT) {
    // The real run would make it: its folder must let it.
    const bool may_make =
        ::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    return may_make ? "" : std::strerror(errno);
  }
  if (!look.valid()) return std::strerror(errno);
  struct stat info {};
  if (::fstat(look.get(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return KindOf(info.st_mode) + ", not a regular file";
  // Asked, not opened for writing: a dry run leaves no trace for watchers.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  const Descriptor fd = Reopen(look, path, O_RDONLY, info);
  return fd.valid() && HoldsSomethingElse(fd.get(), info.st_size, start) ? kNotALog : "";
}

int LogFile::Append(std::string_view record) {
  // A last line torn meanwhile (this run's, or another's that a full disk
  // or a size limit cut) is ended first, in the same write, so it spoils
  // only itself and not this record.
  const int fd = handle_->fd.get();
  std::string mended;
  std::string_view line = record;
  if (handle_->readable) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last != '\n') {
      mended.reserve(record.size() + 1);
      mended.push_back('\n');
      mended.append(record);
      line = mended;
    }
  }
  // One write is one append; a file system that takes part of it (a full
  // disk, a file-size limit) gets the rest at once, or the run stops with
  // the error.
  while (!line.empty()) {
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int LogFile::Sync() { return ::fdatasync(handle_->fd.get()) == 0 ? 0 : errno; }

std::string ReadWholeLog(const std::string& name, std::string& text,
                         const std::function<bool()>& stopped) {
  // "-" is standard input, a pipe or a file, as the tools take it.
  const std::string path = name == "-" ? "/proc/self/fd/0" : name;
  const Descriptor look(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!look.valid()) return std::strerror(errno);
  struct stat info {};
  if (::fstat(look.get(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    return KindOf(info.st_mode) + ", not a regular file or a pipe";
  }
  // Not blocking: a FIFO nobody writes yet is waited for below, where a
  // stop signal is heard.
  const Descriptor fd = Reopen(look, path, O_RDONLY | O_NONBLOCK, info);
  if (!fd.valid()) return std::strerror(errno);
  text.clear();
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0 && S_ISFIFO(info.st_mode) && text.empty()) {
      // Linux reports a FIFO's reader ready only once a writer came; until
      // then, a read of nothing is no end.
      pollfd ready{fd.get(), POLLIN, 0};
      while (!stopped() && ::poll(&ready, 1, 100) == 0) {
      }
      if (stopped()) return "stopped while it waited for the pipe's writer";
      if ((ready.revents & POLLIN) == 0) return "";
      continue;
    }
    if (got == 0) return "";
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return std::strerror(errno);
    pollfd ready{fd.get(), POLLIN, 0};
    if (::poll(&ready, 1, 100) < 0 && errno != EINTR) return std::strerror(errno);
    if (stopped()) return "stopped while it read the pipe";
  }
}

}  // namespace vornak::cli
