// A stdio stream over memory whose reads or writes start failing after a
// given number: what PatchNextLabel meets when the disk says no.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vornak::testing {

struct FailingStreamState {
  std::string bytes;
  long long position = 0;
  int reads_allowed = 1 << 30;  // reads that succeed before the rest fail
  int writes_allowed = 0;       // writes that succeed before the rest fail
};

inline std::FILE* OpenFailingStream(FailingStreamState& state) {
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto& s = *static_cast<FailingStreamState*>(cookie);
    if (s.reads_allowed-- <= 0) {
      errno = EIO;
      return -1;
    }
    const long long left = static_cast<long long>(s.bytes.size()) - s.position;
    const size_t n = left <= 0 ? 0 : std::min(size, static_cast<size_t>(left));
    std::memcpy(buffer, s.bytes.data() + s.position, n);
    s.position += static_cast<long long>(n);
    return static_cast<ssize_t>(n);
  };
  io.write = [](void* cookie, const char* buffer, size_t size) -> ssize_t {
    auto& s = *static_cast<FailingStreamState*>(cookie);
    if (s.writes_allowed-- <= 0) {
      errno = EIO;
      return -1;
    }
    s.bytes.replace(static_cast<size_t>(s.position), size, buffer, size);
    s.position += static_cast<long long>(size);
    return static_cast<ssize_t>(size);
  };
  io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
    auto& s = *static_cast<FailingStreamState*>(cookie);
    const long long base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? s.position
                                                : static_cast<long long>(s.bytes.size());
    if (base + *offset < 0) {
      errno = EINVAL;
      return -1;
    }
    s.position = base + *offset;
    *offset = s.position;
    return 0;
  };
  io.close = [](void*) -> int { return 0; };
  return ::fopencookie(&state, "r+", io);
}

}  // namespace vornak::testing
