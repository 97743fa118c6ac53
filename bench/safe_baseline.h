// The least a safe repair of one file can do on Linux, written out call by
// call: look at the file through an O_PATH descriptor (no driver's open,
// no FIFO's peer woken), reopen that very file through /proc to read it,
// and only once a label is there reopen it for writing (a dry run asks
// whether it could). Ten calls for a file with two labels, six for one
// with none, seven for a dry run that finds labels.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vornak::bench {

inline int ReopenThroughProc(int fd, int flags) {
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return ::open(link, flags | O_NOCTTY | O_CLOEXEC);
}

// `name` in the folder `at` (AT_FDCWD for a path).
inline void SafeBaselineRepair(int at, const char* name, bool dry_run) {
  const int path = ::openat(at, name, O_PATH | O_CLOEXEC);
  struct stat info {};
  if (path < 0 || ::fstat(path, &info) != 0 || !S_ISREG(info.st_mode)) std::abort();
  const int fd = ReopenThroughProc(path, O_RDONLY);
  ::close(path);
  char block[4096];
  const ssize_t n = ::pread(fd, block, sizeof block, 0);
  const std::size_t window = n < 1024 ? static_cast<std::size_t>(n > 0 ? n : 0) : 1024;
  int writable = -1;
  for (std::size_t i = 0; i + 4 <= window; ++i) {
    if (std::memcmp(block + i, "DVSD", 4) != 0) continue;
    if (dry_run) {
      char link[32];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      if (::faccessat(AT_FDCWD, link, W_OK, AT_EACCESS) != 0) std::abort();
      break;
    }
    if (writable < 0) writable = ReopenThroughProc(fd, O_RDWR);
    if (::pwrite(writable, "dvsd", 4, static_cast<off_t>(i)) != 4) std::abort();
    i += 3;
  }
  if (writable >= 0) ::close(writable);
  ::close(fd);
}

}  // namespace vornak::bench
