// What --log costs in system calls per file: vornak-repair over 200 and
// over 100 captures of 1 MiB (so the fingerprint reads its middle and last
// blocks, as on a real capture), with and without a log, counted by strace;
// the difference of the two runs is 100 files' worth, start-up cancelled.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "support/label_fixture.h"
#include "support/temp_dir.h"

namespace vornak::bench {

// The total that `strace -c -f` reports for `words`; -1 if it failed.
inline long TotalCalls(const std::vector<std::string>& words) {
  testing::TempDir dir;
  const std::string summary = dir.File("summary");
  std::vector<std::string> traced = {"/usr/bin/strace", "-f", "-c", "-o", summary};
  traced.insert(traced.end(), words.begin(), words.end());
  RunQuietly(traced);
  const std::string text = testing::ReadBytes(summary);
  const std::size_t total = text.rfind("total");
  if (total == std::string::npos) return -1;
  // "100.00    0.000123     1     4321     12 total": the calls, then the errors.
  long numbers[4] = {};
  const std::string line = text.substr(text.rfind('\n', total) + 1);
  double percent = 0, seconds = 0;
  if (std::sscanf(line.c_str(), "%lf %lf %ld %ld", &percent, &seconds, &numbers[0], &numbers[1]) <
      4) {
    return -1;
  }
  return numbers[1];
}

struct LogCalls {
  double without_log, with_log;
};

// Calls per file of vornak-repair over captures that `changed` or not.
inline LogCalls LogCallsPerFile(bool changed) {
  testing::TempDir dir;
  constexpr std::int64_t kSize = 1 << 20;
  const std::string capture =
      testing::LabelImage(4096, {{kLabelOffsets[0], changed ? "DVSD" : "dvsd"},
                                 {kLabelOffsets[1], changed ? "DVSD" : "dvsd"}});
  std::vector<std::string> files;
  for (int i = 0; i < 200; ++i) {
    files.push_back(dir.File("capture-" + std::to_string(1000 + i) + ".avi"));
    testing::WriteBytes(files.back(), capture);
    std::filesystem::resize_file(files.back(), kSize);
  }
  const auto run = [&](int count, bool log) {
    for (const std::string& file : files) {
      if (changed) RestoreLabels(file);
    }
    std::vector<std::string> words = {VORNAK_REPAIR};
    if (log) words.push_back("--log=" + dir.File("log-" + std::to_string(count)));
    words.insert(words.end(), files.begin(), files.begin() + count);
    return TotalCalls(words);
  };
  const auto per_file = [&](bool log) {
    const long many = run(200, log), few = run(100, log);
    return many < 0 || few < 0 ? -1.0 : static_cast<double>(many - few) / 100.0;
  };
  return {per_file(false), per_file(true)};
}

}  // namespace vornak::bench
