// A pass-through file system that keeps each file's writes in memory, as a
// page cache does, until that file is synced (fsync, fdatasync), and that
// loses power at a chosen write-type request: every request after it
// fails, as on a machine that is off, and of what was not synced only the
// files that the cut's mask names reached the disk, as a page cache writes
// back files in any order. So a test sees what a disk may hold after a
// power cut at any point of a run. Names made (a file created) count as on
// the disk at once; the test is of the files' bytes.
//   power_cut_fs SOURCE MOUNTPOINT CUT MASK COUNT_FILE -f [FUSE options]
// CUT: the write-type request (write, fsync, utimens, create) at which the
// power goes, 0 for never; MASK: bit i set keeps the unsynced writes of the
// i-th file written to without a sync since; COUNT_FILE: where the number
// of write-type requests is written at unmount.
#define FUSE_USE_VERSION 35
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/fuse_pass_through.h"

namespace {

struct Pending {
  off_t offset;
  std::string bytes;
};

// A file's unsynced writes, in order, and a descriptor of its own to put
// them on the disk with, whenever that comes.
struct PendingFile {
  int fd = -1;
  long first = 0;  // which pending file it became, counted from 0
  std::vector<Pending> writes;
};

struct State {
  int source = -1;
  long cut = 0;
  unsigned long mask = 0;
  long files_pending = 0;
  std::string count_file;
  std::mutex mutex;
  long requests = 0;
  bool off = false;
  // By the file's inode in the source.
  std::map<ino_t, PendingFile> pending;
};

State& Held() { return *static_cast<State*>(fuse_get_context()->private_data); }

using vornak::testing::FuseResult;
using vornak::testing::PathBelow;

int Result(int value) { return FuseResult(value); }

ino_t InodeOf(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return info.st_ino;
}

// Puts a file's pending writes on the disk.
int Apply(const PendingFile& file) {
  for (const Pending& write : file.writes) {
    if (pwrite(file.fd, write.bytes.data(), write.bytes.size(), write.offset) < 0) return -errno;
  }
  return 0;
}

// A write-type request: false once the power is gone (now or before).
bool Powered(State& state) {
  if (state.off) return false;
  if (++state.requests == state.cut) {
    state.off = true;
    for (const auto& [inode, file] : state.pending) {
      if (file.first < 64 && (state.mask >> file.first & 1) != 0) Apply(file);
      close(file.fd);
    }
    state.pending.clear();
    return false;
  }
  return true;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  vornak::testing::CacheNothing(config);
  return fuse_get_context()->private_data;
}

// At a clean unmount what is pending reaches the disk, as a system's own
// write-back does in the end; after a cut nothing is left to.
void Destroy(void* data) {
  auto& state = *static_cast<State*>(data);
  for (const auto& [inode, file] : state.pending) {
    Apply(file);
    close(file.fd);
  }
  state.pending.clear();
  if (FILE* out = std::fopen(state.count_file.c_str(), "w")) {
    std::fprintf(out, "%ld\n", state.requests);
    std::fclose(out);
  }
}

// The size the page cache would tell: the file's, or past it where a
// pending write reaches.
void WithPending(State& state, struct stat* info) {
  const auto found = state.pending.find(info->st_ino);
  if (found == state.pending.end()) return;
  for (const Pending& write : found->second.writes) {
    info->st_size =
        std::max<off_t>(info->st_size, write.offset + static_cast<off_t>(write.bytes.size()));
  }
}

int GetAttr(const char* path, struct stat* info, fuse_file_info* file) {
  State& state = Held();
  std::lock_guard lock(state.mutex);
  if (state.off) return -EIO;
  const int result =
      file != nullptr ? fstat(static_cast<int>(file->fh), info)
                      : fstatat(state.source, PathBelow(path).c_str(), info, AT_SYMLINK_NOFOLLOW);
  if (result != 0) return -errno;
  if (S_ISREG(info->st_mode)) WithPending(state, info);
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  return vornak::testing::ListFolder(Held().source, PathBelow(path), buffer, fill);
}

int Open(const char* path, fuse_file_info* file) {
  // Appends are placed by the kernel at the size getattr told; the source
  // file is written at those offsets.
  const int flags = file->flags & ~(O_NOFOLLOW | O_APPEND | O_CREAT | O_EXCL | O_TRUNC);
  const int fd = openat(Held().source, PathBelow(path).c_str(), flags);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  State& state = Held();
  {
    std::lock_guard lock(state.mutex);
    if (!Powered(state)) return -EIO;
  }
  const int fd = openat(state.source, PathBelow(path).c_str(),
                        (file->flags & ~(O_NOFOLLOW | O_APPEND)) | O_CREAT, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  State& state = Held();
  std::lock_guard lock(state.mutex);
  if (state.off) return -EIO;
  const int fd = static_cast<int>(file->fh);
  ssize_t got = pread(fd, buffer, size, offset);
  if (got < 0) return -errno;
  const auto found = state.pending.find(InodeOf(fd));
  if (found == state.pending.end()) return static_cast<int>(got);
  // The page cache's view: the pending writes over what the disk holds.
  for (const Pending& write : found->second.writes) {
    const off_t end = write.offset + static_cast<off_t>(write.bytes.size());
    const off_t from = std::max(offset, write.offset);
    const off_t to = std::min<off_t>(offset + static_cast<off_t>(size), end);
    if (from >= to) continue;
    if (from > offset + got) std::memset(buffer + got, 0, static_cast<size_t>(from - offset - got));
    std::memcpy(buffer + (from - offset), write.bytes.data() + (from - write.offset),
                static_cast<size_t>(to - from));
    got = std::max<ssize_t>(got, to - offset);
  }
  return static_cast<int>(got);
}

int Write(const char*, const char* bytes, size_t size, off_t offset, fuse_file_info* file) {
  State& state = Held();
  std::lock_guard lock(state.mutex);
  if (!Powered(state)) return -EIO;
  PendingFile& pending = state.pending[InodeOf(static_cast<int>(file->fh))];
  if (pending.fd < 0) {
    pending.fd = dup(static_cast<int>(file->fh));
    pending.first = state.files_pending++;
  }
  pending.writes.push_back({offset, std::string(bytes, size)});
  return static_cast<int>(size);
}

int Fsync(const char*, int, fuse_file_info* file) {
  State& state = Held();
  std::lock_guard lock(state.mutex);
  if (!Powered(state)) return -EIO;
  const int fd = static_cast<int>(file->fh);
  const auto found = state.pending.find(InodeOf(fd));
  if (found == state.pending.end()) return Result(fsync(fd));
  const int applied = Apply(found->second);
  close(found->second.fd);
  state.pending.erase(found);
  return applied != 0 ? applied : Result(fsync(fd));
}

int Release(const char*, fuse_file_info* file) {
  // A close syncs nothing: what is pending stays pending.
  return Result(close(static_cast<int>(file->fh)));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* file) {
  State& state = Held();
  std::lock_guard lock(state.mutex);
  if (!Powered(state)) return -EIO;
  if (file != nullptr) return Result(futimens(static_cast<int>(file->fh), times));
  return Result(utimensat(state.source, PathBelow(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mode) {
  return Result(faccessat(Held().source, PathBelow(path).c_str(), mode, 0));
}

int StatFs(const char*, struct statvfs* info) { return Result(fstatvfs(Held().source, info)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fputs("usage: power_cut_fs SOURCE MOUNTPOINT CUT MASK COUNT_FILE [FUSE options]\n",
               stderr);
    return 2;
  }
  State state;
  state.source = open(argv[1], O_RDONLY | O_DIRECTORY);
  if (state.source < 0) {
    std::perror(argv[1]);
    return 1;
  }
  state.cut = std::strtol(argv[3], nullptr, 10);
  state.mask = std::strtoul(argv[4], nullptr, 10);
  state.count_file = argv[5];
  fuse_operations operations{};
  operations.init = Init;
  operations.destroy = Destroy;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.release = Release;
  operations.fsync = Fsync;
  operations.utimens = Utimens;
  operations.access = Access;
  operations.statfs = StatFs;
  return vornak::testing::Serve(argc, argv, 6, operations, &state);
}
