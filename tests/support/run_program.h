// Runs a program with exact argument bytes (no shell) and collects what it
// printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace vornak::testing {

struct ProgramResult {
  int exit_status = -1;  // 128 + N when a signal N ended it
  std::string out;
  std::string err;
};

}  // namespace vornak::testing

#ifdef _WIN32
#include "support/run_program_windows.h"
#else
#include "support/run_program_posix.h"
#endif
