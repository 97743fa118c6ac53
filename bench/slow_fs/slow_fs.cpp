// A pass-through file system that answers each request after a fixed
// delay, standing for a NAS reached over SMB or NFS: every request waits
// on the network, and several can wait at once. The kernel caches nothing
// of it (no attributes, no names, no pages), as a share's client mostly
// does not either.
//   slow_fs SOURCE MOUNTPOINT DELAY_US [-f] [FUSE options]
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

namespace {

struct Settings {
  int source = -1;  // the folder passed through, held open
  useconds_t delay = 0;
};

Settings& Held() { return *static_cast<Settings*>(fuse_get_context()->private_data); }

// The request's wait, then the path below the source ("." for its root).
std::string Wait(const char* path) {
  usleep(Held().delay);
  return path[1] == '\0' ? std::string(".") : std::string(path + 1);
}

int Result(int value) { return value < 0 ? -errno : value; }

void* Init(fuse_conn_info*, fuse_config* config) {
  config->attr_timeout = 0;
  config->entry_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  config->use_ino = 1;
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
  const int fd = openat(Held().source, Wait(path).c_str(), O_RDONLY | O_DIRECTORY);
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
  usleep(Held().delay);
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
    std::fputs("usage: slow_fs SOURCE MOUNTPOINT DELAY_US [FUSE options]\n", stderr);
    return 2;
  }
  Settings settings;
  settings.source = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (settings.source < 0) {
    std::perror(argv[1]);
    return 1;
  }
  settings.delay = static_cast<useconds_t>(std::strtoul(argv[3], nullptr, 10));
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
  // Our arguments out, the mount point and FUSE's own options kept.
  std::vector<char*> fuse_arguments{argv[0], argv[2]};
  for (int i = 4; i < argc; ++i) fuse_arguments.push_back(argv[i]);
  return fuse_main(static_cast<int>(fuse_arguments.size()), fuse_arguments.data(), &operations,
                   &settings);
}
