// Runs a program with exact argument bytes (no shell) and collects what it
// printed and how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornak::testing {

struct ProgramResult {
  int exit_status = -1;  // 128 + N when a signal N ended it
  std::string out;
  std::string err;
  // The most memory the program held at once (its peak resident set, or
  // on Windows its peak working set), for the tests of bounded memory.
  std::int64_t peak_memory = 0;
};

}  // namespace vornak::testing

#ifdef _WIN32
#include "support/run_program_windows.h"
#else
#include "support/run_program_posix.h"
#endif
