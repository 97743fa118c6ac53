// A progress stream whose dots a test counts. It lives in a test folder:
// std::tmpfile() on Windows makes its file in the root of the current
// drive, where parallel tests race for the same names.
#pragma once

#include <cstdio>
#include <string>

#include "support/setup_failure.h"
#include "support/temp_dir.h"

namespace vornak::testing {

class ProgressTicks {
 public:
  ProgressTicks() : path_(dir_.File("ticks")), stream_(std::fopen(path_.c_str(), "w+b")) {
    if (stream_ == nullptr) SetupFailed("cannot open " + path_ + " for the progress dots");
  }
  ~ProgressTicks() { std::fclose(stream_); }
  ProgressTicks(const ProgressTicks&) = delete;
  ProgressTicks& operator=(const ProgressTicks&) = delete;

  std::FILE* stream() const { return stream_; }
  long count() const { return std::ftell(stream_); }

 private:
  TempDir dir_;
  std::string path_;
  std::FILE* stream_;
};

}  // namespace vornak::testing
