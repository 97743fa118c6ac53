// A pass-through file system that answers each request after a fixed
// delay, standing for a NAS reached over SMB or NFS: every request waits
// on the network, and several can wait at once. The kernel caches nothing
// of it (no attributes, no names, no pages), as a share's client mostly
// does not either. A sync may wait longer (SYNC_DELAY_US, DELAY_US if not
// given), as a disk's or a server's flush does.
//   slow_fs SOURCE MOUNTPOINT DELAY_US [SYNC_DELAY_US] [-f] [FUSE options]
#define FUSE_USE_VERSION 35
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fuse_pass_through.h"

namespace {

struct Settings {
  int source = -1;  // the folder passed through, held open
  useconds_t delay = 0;
  useconds_t sync_delay = 0;
};

Settings& Held() { return *static_cast<Settings*>(fuse_get_context()->private_data); }

using vornak::testing::FuseResult;

// The request's wait, then the path below the source.
std::string Wait(const char* path) {
  usleep(Held().delay);
  return vornak::testing::PathBelow(path);
}

int Result(int value) { return FuseResult(value); }

void* Init(fuse_conn_info*, fuse_config* config) {
  vornak::testing::CacheNothing(config);
  return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* info, fuse_file_info* file) {
  if (file != nullptr) {
    usleep(Held().delay);
    return Result(fstat(static_cast<int>(file->fh), info));
  }
  return Result(fstatat(Held().source, Wait(path).c_str(), info, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  const ssize_t length = readlinkat(Held().source, Wait(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  return vornak::testing::ListFolder(Held().source, Wait(path), buffer, fill);
}

int Open(const char* path, fuse_file_info* file) {
  const int fd = openat(Held().source, Wait(path).c_str(), file->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  usleep(Held().delay);
  return Result(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, offset)));
}

int Write(const char*, const char* bytes, size_t size, off_t offset, fuse_file_info* file) {
  usleep(Held().delay);
  return Result(static_cast<int>(pwrite(static_cast<int>(file->fh), bytes, size, offset)));
}

int Release(const char*, fuse_file_info* file) {
  usleep(Held().delay);
  return Result(close(static_cast<int>(file->fh)));
}

int Fsync(const char*, int data_only, fuse_file_info* file) {
  usleep(Held().sync_delay);
  const int fd = static_cast<int>(file->fh);
  return Result(data_only != 0 ? fdatasync(fd) : fsync(fd));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* file) {
  if (file != nullptr) {
    usleep(Held().delay);
    return Result(futimens(static_cast<int>(file->fh), times));
  }
  return Result(utimensat(Held().source, Wait(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mode) {
  return Result(faccessat(Held().source, Wait(path).c_str(), mode, 0));
}

int StatFs(const char* path, struct statvfs* info) {
  Wait(path);
  return Result(fstatvfs(Held().source, info));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: slow_fs SOURCE MOUNTPOINT DELAY_US [SYNC_DELAY_US] [FUSE options]\n",
               stderr);
    return 2;
  }
  Settings settings;
  settings.source = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (settings.source < 0) {
    std::perror(argv[1]);
    return 1;
  }
  settings.delay = static_cast<useconds_t>(std::strtoul(argv[3], nullptr, 10));
  settings.sync_delay = settings.delay;
  int ours = 4;
  if (argc > 4 && argv[4][0] >= '0' && argv[4][0] <= '9') {
    settings.sync_delay = static_cast<useconds_t>(std::strtoul(argv[4], nullptr, 10));
    ours = 5;
  }
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.read = Read;
  operations.write = Write;
  operations.release = Release;
  operations.fsync = Fsync;
  operations.utimens = Utimens;
  operations.access = Access;
  operations.statfs = StatFs;
  return vornak::testing::Serve(argc, argv, ours, operations, &settings);
}
