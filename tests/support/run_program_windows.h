// The Windows side of run_program.h: CreateProcess with its standard
// output and error in temporary files.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vornak::testing {

// One argument as the C runtime's parser reads it back: quoted when it
// holds a blank or a quote, backslashes doubled only before a quote.
inline std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

inline HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    SetupFailed("cannot make " + path + " (error " + std::to_string(GetLastError()) + ")");
  return file;
}

// With `standard_output` (an inheritable handle, which this closes), the
// program writes there, and `out` stays empty.
inline ProgramResult RunProgram(const std::vector<std::string>& argv,
                                const std::string& directory = "",
                                HANDLE standard_output = nullptr) {
  ProgramResult result;
  TempDir dir;
  const std::string out_path = dir.File("out"), err_path = dir.File("err");
  HANDLE out = standard_output != nullptr ? standard_output : InheritableFile(out_path);
  HANDLE err = InheritableFile(err_path);
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + QuoteArgument(arg);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  const DWORD start_error = GetLastError();
  CloseHandle(out);
  CloseHandle(err);
  if (!started)
    SetupFailed("cannot start " + line + " (error " + std::to_string(start_error) + ")");
  // Windows tells a process's peak memory after its end; Wine forgets a
  // process at its end, so the peak is also asked while it runs.
  const auto note_peak = [&] {
    PROCESS_MEMORY_COUNTERS memory{};
    if (K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
      result.peak_memory =
          std::max(result.peak_memory, static_cast<std::int64_t>(memory.PeakWorkingSetSize));
    }
  };
  DWORD waited_for = WAIT_TIMEOUT;
  while ((waited_for = WaitForSingleObject(process.hProcess, 20)) == WAIT_TIMEOUT) note_peak();
  note_peak();
  DWORD status = 0;
  const bool waited = waited_for == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!waited) SetupFailed("cannot wait for " + line);
  result.exit_status = static_cast<int>(status);
  if (standard_output == nullptr) result.out = ReadBytes(out_path);
  result.err = ReadBytes(err_path);
  return result;
}

}  // namespace vornak::testing
