// The POSIX side of run_program.h: posix_spawn, descriptors, waitpid.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/setup_failure.h"

// Runs a child process with its output sent to temporary files and gathers the result after it
// ends. RunProgram makes the files, has SpawnProgram start the child, waits, then reads both files
// back through SlurpFd. With files instead of pipes, the child cannot block on a full pipe while
// the parent waits. WaitForExit suits a caller that holds only a process id and needs no output or
// memory figure.
extern char** environ;

namespace vornak::testing {

inline std::string SlurpFd(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  if (n < 0) SetupFailed(std::string("cannot read a program's output: ") + std::strerror(errno));
  return text;
}

// Starts the program with its standard output and error on the given
// descriptors; returns its process id. A program that cannot be started
// fails the test.
inline pid_t SpawnProgram(const std::vector<std::string>& argv, int out, int err,
                          const std::string& directory = "") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // These pointers borrow the strings in argv, and the list must end in a null pointer.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // No PATH search is made, so argv[0] must be a path to the program. The error comes back as the
  // result, not in errno.
  const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) SetupFailed("cannot start " + argv[0] + ": " + std::strerror(error));
  return pid;
}

// The raw wait status, which tells an exit from a death by signal.
inline int WaitForStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) != pid) {
    if (errno != EINTR)
      SetupFailed("cannot wait for process " + std::to_string(pid) + ": " + std::strerror(errno));
  }
  return status;
}

inline int WaitForExit(pid_t pid) {
  const int status = WaitForStatus(pid);
  // Signal 9 gives 137, while a plain exit with 3 stays 3.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// `stdout_path`, when given, receives standard output instead of `out`.
inline ProgramResult RunProgram(const std::vector<std::string>& argv,
                                const std::string& directory = "",
                                const std::string& stdout_path = "") {
  ProgramResult result;
  char out_name[] = "/tmp/vornak-out-XXXXXX";
  char err_name[] = "/tmp/vornak-err-XXXXXX";
  const int out = ::mkstemp(out_name);
  const int err = ::mkstemp(err_name);
  if (out < 0 || err < 0)
    SetupFailed(std::string("cannot make an output file: ") + std::strerror(errno));
  // Without O_CREAT the file at stdout_path must already exist.
  const int target = stdout_path.empty() ? out : ::open(stdout_path.c_str(), O_WRONLY);
  if (target < 0) SetupFailed("cannot open " + stdout_path + ": " + std::strerror(errno));
  const pid_t pid = SpawnProgram(argv, target, err, directory);
  int status = 0;
  struct rusage usage {};
  // wait4 reaps the child and also reports the resources it used, which waitpid does not.
  while (::wait4(pid, &status, 0, &usage) != pid) {
    if (errno != EINTR)
      SetupFailed("cannot wait for process " + std::to_string(pid) + ": " + std::strerror(errno));
  }
  result.exit_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  // Linux counts ru_maxrss in units of 1024 bytes, so 2048 becomes 2097152.
  result.peak_memory = std::int64_t{usage.ru_maxrss} * 1024;
  if (target != out) ::close(target);
  ::lseek(out, 0, SEEK_SET);
  ::lseek(err, 0, SEEK_SET);
  // The child wrote through duplicates that share this descriptor's offset, so without the rewind
  // above the read would start at the end and find nothing.
  result.out = SlurpFd(out);
  result.err = SlurpFd(err);
  ::close(out);
  ::close(err);
  ::unlink(out_name);
  ::unlink(err_name);
  return result;
}

}  // namespace vornak::testing
