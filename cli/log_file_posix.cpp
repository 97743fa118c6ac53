#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/log_file.h"

namespace vornak::cli {

struct LogFile::Handle {
  int fd = -1;
};

IdentityNames SystemIdentityNames() { return {"device", "inode"}; }

LogFile::LogFile() : handle_(std::make_unique<Handle>()) {}

LogFile::~LogFile() {
  if (handle_->fd >= 0) ::close(handle_->fd);
}

int LogFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return errno;
  handle_->fd = fd;
  return 0;
}

int LogFile::Append(std::string_view line) {
  // One write is one append; a file system that takes part of it (a full
  // disk) gets the rest at once, or the run stops with the error.
  while (!line.empty()) {
    const ssize_t written = ::write(handle_->fd, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int LogFile::Sync() { return ::fdatasync(handle_->fd) == 0 ? 0 : errno; }

int ReadWholeFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  text.clear();
  char buffer[64 * 1024];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

}  // namespace vornak::cli
