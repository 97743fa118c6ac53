// Files repaired side by side, for storage where each request waits on a
// network or a program: workers repair files while the walk goes on, and
// their outcomes come back on the caller's thread in the order the files
// were met, with what was noted between them (a walk's problems) in its
// place. What a run prints and logs is what it would one file at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "cli/threads.h"
#include "engine/file_repair.h"
#include "engine/platform_file.h"

namespace vornak::cli {

class RepairsSideBySide;

// What the repair of one file waits on, so that side by side it does what
// it would one file at a time.
class FileTurns {
 public:
  // Once the file is open (`key` null when the open failed), after the
  // files met before it are: a file with the key of one of them (the same
  // file by a hard link, a name given twice, another mount or a mirror, or
  // one that merely starts alike) waits for that one's end, and so sees what
  // its repair left, as it would have. True when it waited so.
  bool Opened(const FileIdentity* key);
  // How many files of sizes like `size` have finished: a file whose head
  // was read before one of them finished reads it again.
  std::uint32_t FinishedLike(std::int64_t size) const;
  // Around its record's append to the change log: after the records of the
  // files met before it, so the log holds them in the output's order.
  void TakeRecordTurn();
  void PassRecordTurn();

 private:
  friend class RepairsSideBySide;
  FileTurns(RepairsSideBySide& runs, std::size_t file, std::size_t worker)
      : runs_(runs), file_(file), worker_(worker) {}

  RepairsSideBySide& runs_;
  std::size_t file_;
  std::size_t worker_;
};

class RepairsSideBySide {
 public:
  using Work = std::function<RepairOutcome(FileTurns& turns)>;
  using Done = std::function<void(const RepairOutcome& outcome)>;

  // Starts up to `workers` threads; started() says how many the system
  // gave. `stop`, asked before each file is handed to a worker, ends the
  // run's new starts.
  RepairsSideBySide(std::size_t workers, std::function<bool()> stop);
  ~RepairsSideBySide();
  RepairsSideBySide(const RepairsSideBySide&) = delete;
  RepairsSideBySide& operator=(const RepairsSideBySide&) = delete;

  std::size_t started() const { return workers_.size(); }

  // `work` runs on a worker as soon as one is free: this waits until then,
  // handing on meanwhile what is done. `done` runs here later, in order.
  // False, and neither runs, when `stop` held by the time a worker was
  // free: a file not yet started is left as it is.
  bool AddFile(Work work, Done done);
  // Runs here once everything added before it has been handed on.
  void AddNote(std::function<void()> note);
  // Waits for every file in hand and hands on all that is owed; then
  // throws std::bad_alloc if a worker ran out of memory, as the caller's
  // own thread would have.
  void Finish();
  // A worker ran out of memory: no file starts any more. Asked by the
  // walk's stop too, which may run with the lock held.
  bool out_of_memory() const { return out_of_memory_; }

 private:
  friend class FileTurns;
  struct Entry;
  struct Worker;

  Entry& At(std::size_t number);
  // Moves the turns on past every entry that has passed them, and wakes the
  // workers waiting on one.
  void Advance();
  // With the mutex held: waits, as worker `worker` or (`worker` == npos) as
  // the caller, until `ready` holds; the mutex is let go meanwhile.
  void WaitUntil(std::size_t worker, const std::function<bool()>& ready);
  void HandOnDone();
  // Finish without the throw.
  void HandOnAll();
  // A worker with no file, while there is room for one more entry.
  Worker* FreeWorker();
  void RunWorker(std::size_t index);

  std::function<bool()> stop_;
  Mutex mutex_;
  std::deque<Entry> entries_;  // entry `first_ + i` at i
  std::size_t first_ = 0;      // the oldest entry not yet handed on
  std::size_t opened_up_to_ = 0;
  std::size_t recorded_up_to_ = 0;
  // The unfinished file each key was last opened as.
  std::map<FileIdentity, std::size_t> open_keys_;
  std::vector<std::unique_ptr<Worker>> workers_;
  Wakeup caller_wakeup_;
  bool caller_waits_ = false;
  std::atomic<bool> out_of_memory_ = false;
  // Files finished, counted by their size's bucket.
  std::array<std::atomic<std::uint32_t>, 1024> finished_by_size_{};
};

}  // namespace vornak::cli
