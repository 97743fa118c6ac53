// A program running from a file that a repair would change: a copy of
// sleep(1) with a label in its ELF header's padding, which the loader never
// reads. Its file cannot be written while it runs (ETXTBSY).
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "support/run_program.h"
#include "support/setup_failure.h"
#include "support/temp_dir.h"

namespace vornak::testing {

class BusyProgram {
 public:
  explicit BusyProgram(const std::string& path) : image_(ReadBytes("/bin/sleep")) {
    image_.replace(9, 4, "DVSD");
    WriteBytes(path, image_);
    if (::chmod(path.c_str(), 0755) != 0) SetupFailed("cannot make " + path + " executable");
    pid_ = SpawnProgram({path, "60"}, 1, 2);
    if (pid_ <= 0) SetupFailed("cannot start " + path);
    // Running once /proc shows the copy as its program.
    for (int waited = 0; waited < 1000; ++waited) {
      std::error_code error;
      if (std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", error) == path)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SetupFailed(path + " did not start running");
  }
  ~BusyProgram() {
    ::kill(pid_, SIGKILL);
    WaitForStatus(pid_);
  }
  BusyProgram(const BusyProgram&) = delete;
  BusyProgram& operator=(const BusyProgram&) = delete;

  // The file's bytes, as the repair must leave them.
  const std::string& image() const { return image_; }

 private:
  std::string image_;
  pid_t pid_ = -1;
};

}  // namespace vornak::testing
