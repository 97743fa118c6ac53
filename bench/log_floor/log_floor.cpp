// The least a logged repair of a capture can do on Linux, one file at a
// time: the safe repair of safe_baseline.h, the fingerprint's two further
// blocks read and hashed with OpenSSL's SHA-256 (the size, then the first,
// middle and last 4 KiB, labels as repaired), one append of a record as
// long as vornak-repair's, its fdatasync before the first label, the
// labels, and the date the record names. bench/log_cpu_bench.sh runs it
// beside vornak-repair --log. With --no-sync, the record is appended and
// never synced: the floor bench/durable_log_bench.sh holds the durable
// repair to, so that what the sync costs is what is measured.
//   log_floor [--no-sync] LOG FILE...
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "safe_baseline.h"

namespace {

void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

void LoggedRepair(int log, const char* name, bool sync) {
  using vornak::bench::ReopenThroughProc;
  const int path = ::openat(AT_FDCWD, name, O_PATH | O_CLOEXEC);
  struct stat info {};
  if (path < 0 || ::fstat(path, &info) != 0 || !S_ISREG(info.st_mode)) Fail(name);
  const int fd = ReopenThroughProc(path, O_RDONLY);
  ::close(path);
  static char blocks[3][4096];
  const off_t size = info.st_size;
  const off_t at[3] = {0, size / 2 / 4096 * 4096, size - 4096};
  for (int i = 0; i < 3; ++i) {
    if (::pread(fd, blocks[i], 4096, at[i]) != 4096) Fail("pread");
  }
  char lowered[4096];
  std::memcpy(lowered, blocks[0], sizeof lowered);
  std::size_t offsets[2] = {};
  for (std::size_t i = 0, n = 0; i + 4 <= 1024 && n < 2; ++i) {
    if (std::memcmp(lowered + i, "DVSD", 4) == 0) {
      std::memcpy(lowered + i, "dvsd", 4);
      offsets[n++] = i;
    }
  }
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_MD_CTX* sha = EVP_MD_CTX_new();
  const std::string head = std::to_string(size) + "\n";
  EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
  EVP_DigestUpdate(sha, head.data(), head.size());
  EVP_DigestUpdate(sha, lowered, sizeof lowered);
  EVP_DigestUpdate(sha, blocks[1], 4096);
  EVP_DigestUpdate(sha, blocks[2], 4096);
  EVP_DigestFinal_ex(sha, digest, &length);
  EVP_MD_CTX_free(sha);
  char hex[65];
  for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char record[1024];
  const int written = std::snprintf(
      record, sizeof record,
      "{\"format\":\"vornak-change-log/2\",\"path\":\"%s\",\"size\":%lld,\"device\":%llu,"
      "\"inode\":%llu,\"modified\":\"2027-01-04T03:17:11.790558322Z\",\"modified_after\":"
      "\"2027-01-04T03:17:11.799760890Z\",\"fingerprint\":\"sha256:%s\",\"changes\":[{\"offset\":"
      "%zu,\"before\":\"DVSD\",\"after\":\"dvsd\"},{\"offset\":%zu,\"before\":\"DVSD\",\"after\":"
      "\"dvsd\"}],\"time\":\"2027-01-04T03:17:11.799762062Z\",\"program\":\"vornak-repair\","
      "\"version\":\"1.0.0.1\"}\n",
      name, static_cast<long long>(size), static_cast<unsigned long long>(info.st_dev),
      static_cast<unsigned long long>(info.st_ino), hex, offsets[0], offsets[1]);
  if (::write(log, record, static_cast<std::size_t>(written)) != written) Fail("write");
  if (sync && ::fdatasync(log) != 0) Fail("fdatasync");
  const int writable = ReopenThroughProc(fd, O_RDWR);
  for (const std::size_t offset : {offsets[1], offsets[0]}) {
    if (::pwrite(writable, "dvsd", 4, static_cast<off_t>(offset)) != 4) Fail("pwrite");
  }
  const timespec times[2] = {{0, UTIME_OMIT}, now};
  if (::futimens(writable, times) != 0) Fail("futimens");
  ::close(writable);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sync = !(argc > 1 && std::strcmp(argv[1], "--no-sync") == 0);
  const int first = sync ? 1 : 2;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: log_floor [--no-sync] LOG FILE...\n");
    return 2;
  }
  const int log = ::open(argv[first], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (log < 0) Fail(argv[first]);
  for (int i = first + 1; i < argc; ++i) LoggedRepair(log, argv[i], sync);
  return ::close(log) == 0 ? 0 : 1;
}
