// Scratch files for the benchmarks: small captures that start like a real
// DV AVI (labels at 112 and 188), and a way to put their labels back.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/label_fixture.h"
#include "support/temp_dir.h"

namespace vornak::bench {

inline constexpr std::int64_t kLabelOffsets[] = {112, 188};

inline std::string CaptureHead() {
  return testing::LabelImage(4096, {{kLabelOffsets[0], "DVSD"}, {kLabelOffsets[1], "DVSD"}});
}

// Writes the upper-case labels back, so every run has the same work to do.
inline void RestoreLabels(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  for (std::int64_t offset : kLabelOffsets) {
    if (::pwrite(fd, "DVSD", 4, offset) != 4) std::abort();
  }
  ::close(fd);
}

class CaptureFolder {
 public:
  explicit CaptureFolder(int count) {
    const std::string head = CaptureHead();
    for (int i = 0; i < count; ++i) {
      paths_.push_back(dir_.File("capture-" + std::to_string(10000 + i) + ".avi"));
      testing::WriteBytes(paths_.back(), head);
    }
  }
  const std::vector<std::string>& paths() const { return paths_; }
  void RestoreAll() const {
    for (const std::string& path : paths_) RestoreLabels(path);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  testing::TempDir dir_;
  std::vector<std::string> paths_;
};

}  // namespace vornak::bench
