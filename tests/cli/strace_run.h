// vornak-repair under strace: system calls made to fail or held on cue,
// and the calls a run makes, counted.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/label_fixture.h"
#include "support/requirement.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vornak::testing {

// vornak-repair over `args` under strace, which traces `syscalls` into
// `output` (only those that reach `path`, if given) and, if `inject` is
// given, injects that (strace's "inject=").
// (The leak checker of a sanitizer build cannot work under a tracer.)
inline std::vector<std::string> UnderStrace(const std::string& output, const std::string& syscalls,
                                            const std::string& inject,
                                            const std::vector<std::string>& args,
                                            const std::string& path = "") {
  std::vector<std::string> line = {
      "/usr/bin/strace",  "-f", "-qq", "-o", output, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
      "trace=" + syscalls};
  if (!path.empty()) line.insert(line.end(), {"-P", path});
  if (!inject.empty()) line.insert(line.end(), {"-e", "inject=" + inject});
  line.push_back(VORNAK_REPAIR);
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

// The system calls a fault ("pread64:error=EIO:when=2") names.
inline std::string SyscallsOf(const std::string& fault) { return fault.substr(0, fault.find(':')); }

// Runs vornak-repair under strace, which makes one system call fail.
inline ProgramResult RepairWithFault(const std::string& fault,
                                     const std::vector<std::string>& args) {
  return RunProgram(UnderStrace("/dev/null", SyscallsOf(fault), fault, args));
}

// The calls of the given kinds that a clean run over `args` makes, one
// line each, as strace prints them. A run that ends otherwise than with
// `status` traced something else than the test meant, and fails it.
inline std::vector<std::string> Trace(const std::string& syscalls,
                                      const std::vector<std::string>& args, int status = 0) {
  TempDir trace_dir;
  const std::string trace = trace_dir.File("trace");
  const ProgramResult run = RunProgram(UnderStrace(trace, syscalls, "", args));
  if (run.exit_status != status)
    SetupFailed("the traced run ended with status " + std::to_string(run.exit_status) + ", not " +
                std::to_string(status) + ": " + run.err);
  std::istringstream lines(ReadBytes(trace));
  std::vector<std::string> calls;
  for (std::string text; std::getline(lines, text);) calls.push_back(text);
  return calls;
}

// How many calls of `syscall` a clean dry run over `args` makes.
inline int CallsMade(const std::string& syscall, const std::vector<std::string>& args) {
  std::vector<std::string> check = {"--check"};
  check.insert(check.end(), args.begin(), args.end());
  int calls = 0;
  for (const std::string& text : Trace(syscall, check))
    calls += text.find(syscall + "(") != std::string::npos;
  return calls;
}

// Which call of `syscall` (counting from 1, as strace's "when=" does) is
// the first one holding `needle` after the first line holding `after`;
// 0 if none.
inline int CallNumber(const std::vector<std::string>& calls, const std::string& syscall,
                      const std::string& needle, const std::string& after = "") {
  int number = 0;
  bool past = after.empty();
  for (const std::string& call : calls) {
    const bool is_syscall = call.find(syscall + "(") != std::string::npos;
    number += is_syscall;
    if (past && is_syscall && call.find(needle) != std::string::npos) return number;
    past |= !after.empty() && call.find(after) != std::string::npos;
  }
  return 0;
}

inline bool StraceWorks() {
  return ::access("/usr/bin/strace", X_OK) == 0 &&
         RunProgram({"/usr/bin/strace", "-qq", "-o", "/dev/null", "/bin/true"}).exit_status == 0;
}

// For a test that needs strace to trace (not so in some containers).
#define VORNAK_REQUIRE_STRACE() VORNAK_REQUIRE(StraceWorks(), "strace cannot trace here")

// vornak-repair under strace in the background, its output going to files.
struct Background {
  pid_t pid;
  std::string out, err;
};

inline Background SpawnWithFault(const TempDir& dir, const std::string& fault,
                                 const std::vector<std::string>& args) {
  const std::vector<std::string> line = UnderStrace("/dev/null", SyscallsOf(fault), fault, args);
  Background run{-1, dir.File("out"), dir.File("err")};
  const int out = ::open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0) SetupFailed("cannot make " + run.out + " or " + run.err);
  run.pid = SpawnProgram(line, out, err);
  ::close(out);
  ::close(err);
  return run;
}

// Waits, at most ten seconds, until `path` holds a rewritten label at 112.
inline bool WaitForRepairOf(const std::string& path) {
  for (int waited = 0; waited < 1000; ++waited) {
    if (ReadBytes(path).substr(112, 4) == "dvsd") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The first line of `trace` (strace's log, still being written) for which
// `matches` holds, waiting for it up to 10 s; empty if none came.
template <typename Matches>
std::string WaitForTraceLineWhere(const std::string& trace, Matches matches) {
  for (int waited = 0; waited < 1000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::access(trace.c_str(), R_OK) != 0) continue;
    std::istringstream lines(ReadBytes(trace));
    for (std::string line; std::getline(lines, line);)
      if (matches(line)) return line;
  }
  return {};
}

// The process id of the first call in `trace` (strace -f's log, whose lines
// start with it) for which `matches` holds; 0 if none came.
template <typename Matches>
pid_t WaitForTracedCall(const std::string& trace, Matches matches) {
  const std::string line = WaitForTraceLineWhere(trace, matches);
  return line.empty() ? 0 : static_cast<pid_t>(std::stoi(line));
}

// Waits until `trace` holds a finished call (one with its result) that
// names `needle`.
inline bool WaitForTraceLine(const std::string& trace, const std::string& needle) {
  return !WaitForTraceLineWhere(trace, [&needle](const std::string& line) {
            return line.find(needle) != std::string::npos && line.find(") = ") != std::string::npos;
          }).empty();
}

}  // namespace vornak::testing
