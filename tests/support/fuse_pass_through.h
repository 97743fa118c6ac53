// What the FUSE pass-throughs of the tests and the benchmarks share: a
// request's path below the folder passed through, results as FUSE takes
// them, and a folder's listing.
#pragma once

#ifndef FUSE_USE_VERSION
#define FUSE_USE_VERSION 35
#endif
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vornak::testing {

// The request's path below the folder passed through ("." for its root).
inline std::string PathBelow(const char* path) {
  return path[1] == '\0' ? std::string(".") : std::string(path + 1);
}

// A system call's result as FUSE takes it: the value, or minus errno.
inline int FuseResult(int value) { return value < 0 ? -errno : value; }

// The entries of `below` in the folder `source`, handed to `fill`.
inline int ListFolder(int source, const std::string& below, void* buffer, fuse_fill_dir_t fill) {
  const int fd = openat(source, below.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -errno;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return -errno;
  }
  while (const dirent* entry = readdir(folder)) {
    struct stat info {};
    info.st_ino = entry->d_ino;
    info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  closedir(folder);
  return 0;
}

// The kernel caches nothing of the file system (no attributes, names or
// pages), so every request reaches it, and inode numbers are the source's.
inline void CacheNothing(fuse_config* config) {
  config->attr_timeout = 0;
  config->entry_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  config->use_ino = 1;
}

// Mounts at argv[2] and serves until unmounted: the program's own first
// `ours` arguments out, FUSE's options after them kept.
inline int Serve(int argc, char** argv, int ours, const fuse_operations& operations, void* data) {
  std::vector<char*> arguments{argv[0], argv[2]};
  for (int i = ours; i < argc; ++i) arguments.push_back(argv[i]);
  return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, data);
}

}  // namespace vornak::testing
