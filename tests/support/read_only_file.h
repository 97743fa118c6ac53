// Makes a file that cannot be opened for writing, even by root (CI runs as
// root, and root ignores permission bits): the immutable attribute does it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/inode_flags.h"
#include "support/requirement.h"

namespace vornak::testing {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0444);
    if (::geteuid() == 0) immutable_ = SetInodeFlag(path_, FS_IMMUTABLE_FL, true);
  }
  ~ReadOnlyFile() {
    if (immutable_) SetInodeFlag(path_, FS_IMMUTABLE_FL, false);
    ::chmod(path_.c_str(), 0644);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // False where neither way works (root on a file system without the
  // attribute); the test should then skip rather than pass vacuously.
  bool Effective() const {
    const int fd = ::open(path_.c_str(), O_RDWR);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  std::string path_;
  bool immutable_ = false;
};

}  // namespace vornak::testing
