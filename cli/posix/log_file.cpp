#include "cli/log_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// All of `bytes` written at `fd`, a part at a time if the file system takes
// a part: 0, or the errno that stopped it.
int WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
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
  // Where this run's last record ended the log, if nothing was appended
  // before it meanwhile: a log that still ends there ends in its newline.
  off_t our_end = -1;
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
  off_t end = -1;
  if (handle_->readable) {
    end = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (end > 0 && end != handle_->our_end && ::pread(fd, &last, 1, end - 1) == 1 && last != '\n') {
      mended.reserve(record.size() + 1);
      mended.push_back('\n');
      mended.append(record);
      line = mended;
    }
  }
  handle_->our_end = -1;
  const off_t length = static_cast<off_t>(line.size());
  // One write is one append; a file system that takes part of it (a full
  // disk, a file-size limit) gets the rest at once, or the run stops with
  // the error.
  if (const int error = WriteWhole(fd, line); error != 0) return error;
  // Where it ended, had nothing come between the look and the write; if
  // something did, the next look finds the log longer and reads its end.
  if (end >= 0) handle_->our_end = end + length;
  return 0;
}

int LogFile::Sync() { return ::fdatasync(handle_->fd.get()) == 0 ? 0 : errno; }

struct LogReader::Handle {
  Descriptor fd;
};

LogReader::LogReader() : handle_(std::make_unique<Handle>()) {}

LogReader::~LogReader() = default;

namespace {

// A file of no name that goes with its descriptor, in $TMPDIR (or /tmp);
// where the file system cannot make one, a named one removed at once.
Descriptor TemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  Descriptor fd(::open(folder, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
  if (fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = std::string(folder) + "/vornak-undo-XXXXXX";
  fd = Descriptor(::mkostemp(name.data(), O_CLOEXEC));
  if (fd.valid()) ::unlink(name.c_str());
  return fd;
}

// The whole of the pipe at `fd` into `kept`: empty, or why not.
std::string KeepPipe(int fd, int kept, std::int64_t& size, const std::function<bool()>& stopped) {
  char buffer[64 * 1024];
  size = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (const int error = WriteWhole(kept, {buffer, static_cast<std::size_t>(got)}); error != 0) {
        return kCannotKeepPipe + std::string(std::strerror(error));
      }
      size += got;
      continue;
    }
    if (got == 0 && size == 0) {
      // Linux reports a FIFO's reader ready only once a writer came; until
      // then, a read of nothing is no end.
      pollfd ready{fd, POLLIN, 0};
      while (!stopped() && ::poll(&ready, 1, 100) == 0) {
      }
      if (stopped()) return "stopped while it waited for the pipe's writer";
      if ((ready.revents & POLLIN) == 0) return "";
      continue;
    }
    if (got == 0) return "";
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return std::strerror(errno);
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) < 0 && errno != EINTR) return std::strerror(errno);
    if (stopped()) return "stopped while it read the pipe";
  }
}

}  // namespace

std::string LogReader::Open(const std::string& name, const std::function<bool()>& stopped) {
  // "-" is standard input, a pipe or a file, as the tools take it.
  const std::string path = name == "-" ? "/proc/self/fd/0" : name;
  const Descriptor look(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!look.valid()) return std::strerror(errno);
  struct stat info {};
  if (::fstat(look.get(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    return KindOf(info.st_mode) + ", not a regular file or a pipe";
  }
  // Not blocking: a FIFO nobody writes yet is waited for, where a stop
  // signal is heard.
  Descriptor fd = Reopen(look, path, O_RDONLY | O_NONBLOCK, info);
  if (!fd.valid()) return std::strerror(errno);
  if (S_ISREG(info.st_mode)) {
    if (::fstat(fd.get(), &info) != 0) return std::strerror(errno);
    size_ = info.st_size;
    handle_->fd = std::move(fd);
    return "";
  }
  Descriptor kept = TemporaryFile();
  if (!kept.valid()) {
    return kCannotKeepPipe + std::string(std::strerror(errno));
  }
  if (std::string failed = KeepPipe(fd.get(), kept.get(), size_, stopped); !failed.empty()) {
    return failed;
  }
  handle_->fd = std::move(kept);
  return "";
}

std::string LogReader::ReadAt(std::int64_t offset, std::span<char> data, std::size_t& got) {
  got = 0;
  while (got < data.size()) {
    const ssize_t read = ::pread(handle_->fd.get(), data.data() + got, data.size() - got,
                                 offset + static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::strerror(errno);
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return "";
}

}  // namespace vornak::cli
