// System calls one file costs, counted by strace: the bench program starts
// itself on one scenario, marks the file's repair with a look at a path
// that names no file, and the calls between the last two marks are counted.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "engine/avi_folder.h"
#include "engine/dry_run.h"
#include "engine/file_repair.h"
#include "safe_baseline.h"

extern char** environ;

namespace vornak::bench {

// Runs `words` with standard output on /dev/null; false if it failed.
inline bool RunQuietly(std::vector<std::string> words) {
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the engine and the least safe repair are measured on.
enum class Scenario { kChanged, kUnchanged, kDeep, kCheck };

inline constexpr const char* kScenarioNames[] = {"changed", "unchanged", "deep", "check"};

inline constexpr char kMark[] = "/vornak-bench-mark";

// The folders above the file in the deep scenario.
inline constexpr int kDeepLevels = 4;

// The child's side: `who` (engine, safe, plain) repairs the one file of
// `scenario` below `place`, between the marks.
inline int RunMarked(const std::string& who, int scenario, const std::string& place) {
  const auto mark = [] { ::access(kMark, F_OK); };
  if (scenario == static_cast<int>(Scenario::kDeep)) {
    const OpenedFolder root = OpenFolder(place.c_str());
    AviWalkVisitor visitor;
    visitor.file = [&](const PlatformFolder& holder, const std::string& name, const std::string&) {
      mark();
      if (who == "engine") {
        RepairOpenedFile(OpenRegularFileIn(holder, name), {});
      } else {
        // The least a walk can do keeps the folder in hand as well.
        const int folder = ::open(std::filesystem::path(place + "/level/level/level/level").c_str(),
                                  O_RDONLY | O_DIRECTORY);
        mark();
        SafeBaselineRepair(folder, name.c_str(), false);
        mark();
        ::close(folder);
        return;
      }
      mark();
    };
    WalkAviFiles(*root.folder, visitor);
    return 0;
  }
  const bool check = scenario == static_cast<int>(Scenario::kCheck);
  DryRun dry_run;
  mark();
  if (who == "engine") {
    if (check) {
      dry_run.Check(OpenRegularFile(place.c_str()));
    } else {
      RepairOpenedFile(OpenRegularFile(place.c_str()), {});
    }
  } else {
    SafeBaselineRepair(AT_FDCWD, place.c_str(), check);
  }
  mark();
  return 0;
}

// The calls between the last two marks of a traced run.
inline int CallsBetweenLastMarks(const std::string& trace) {
  std::vector<std::size_t> marks;
  for (std::size_t at = trace.find(kMark); at != std::string::npos;
       at = trace.find(kMark, at + 1)) {
    marks.push_back(at);
  }
  if (marks.size() < 2) return -1;
  int calls = 0;
  for (std::size_t at = trace.find('\n', marks[marks.size() - 2]); at < marks.back();
       at = trace.find('\n', at + 1)) {
    ++calls;
  }
  return calls - 1;
}

// The parent's side: one traced run of `who` on `scenario`; -1 where
// strace cannot trace.
inline int CallsPerFile(const char* self, const std::string& who, Scenario scenario) {
  testing::TempDir dir;
  std::string place = dir.File("capture.avi");
  const std::string head = CaptureHead();
  if (scenario == Scenario::kDeep) {
    std::filesystem::path folder = dir.path();
    for (int level = 0; level < kDeepLevels; ++level) folder /= "level";
    std::filesystem::create_directories(folder);
    testing::WriteBytes((folder / "capture.avi").string(), head);
    place = dir.path().string();
  } else {
    testing::WriteBytes(place, scenario == Scenario::kUnchanged
                                   ? testing::LabelImage(4096, {{112, "dvsd"}, {188, "dvsd"}})
                                   : head);
  }
  const std::string trace = dir.File("trace");
  if (!RunQuietly({"/usr/bin/strace", "-qq", "-o", trace, self, "--one-file", who,
                   std::to_string(static_cast<int>(scenario)), place})) {
    return -1;
  }
  return CallsBetweenLastMarks(testing::ReadBytes(trace));
}

}  // namespace vornak::bench
