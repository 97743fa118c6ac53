// A scratch directory per test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "support/setup_failure.h"

namespace vornak::testing {

class TempDir {
 public:
  // A fresh directory of a random name; create_directory refuses one that
  // exists, so no two tests share one.
  TempDir() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error) SetupFailed("no temporary folder: " + error.message());
    do {
      path_ = parent / ("vornak-test-" + std::to_string(random() % 1000000000u));
    } while (!std::filesystem::create_directory(path_, error) && !error);
    if (error) SetupFailed("cannot make " + path_.string() + ": " + error.message());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Joined as bytes: on Windows a path made from a narrow name reads it in
  // a code page of its own, not the program's UTF-8.
  std::string File(std::string_view name) const {
    return path_.string() + static_cast<char>(std::filesystem::path::preferred_separator) +
           std::string(name);
  }

 private:
  std::filesystem::path path_;
};

// The bytes as the whole file, or (`how`: std::ios::app) after what it holds.
inline void WriteBytes(const std::string& path, std::string_view bytes,
                       std::ios::openmode how = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | how);
  if (!out) SetupFailed("cannot open " + path + " for writing");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) SetupFailed("cannot write " + path);
}

inline void AppendBytes(const std::string& path, std::string_view bytes) {
  WriteBytes(path, bytes, std::ios::app);
}

// What a test reads back is what it checks, so a file that cannot be read
// fails the test rather than reading as empty.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) SetupFailed("cannot open " + path + " for reading");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) SetupFailed("cannot read " + path);
  return bytes;
}

}  // namespace vornak::testing
