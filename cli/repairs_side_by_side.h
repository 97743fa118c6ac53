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
  // What an open file is known by while files wait for one another.
  struct Known {
    FileIdentity identity;  // device (or volume) and inode (or file ID)
    FileIdentity content;   // its size and a digest of its head
  };
  // Once the file is open (`known` null when the open failed), after the
  // files met before it are: a file that one of them is waits for that
  // one's end, and so sees what its repair left, as it would have. One is
  // the same file by its identity (a hard link, a name given twice), or by
  // its content on another device (another mount, a FUSE mirror, whose
  // identity differs). Two files alike on one device are two files. True
  // when it waited.
  struct Waited {
    bool any = false;
    bool elsewhere = false;  // for a file on another device
  };
  Waited Opened(const Known* known);
  // How many files of sizes like `size` have finished, on any device and
  // on devices other than `device`: a file whose head was read before one
  // of them finished reads it again, and opens it again if the other was
  // on another device, whose mount may keep the old bytes cached.
  struct Finished {
    std::uint32_t all = 0;
    std::uint32_t elsewhere = 0;
    bool operator==(const Finished&) const = default;
  };
  Finished FinishedLike(std::int64_t size, std::uint64_t device);
  // Around its record's append to the change log: after the records of the
  // files met before it, so the log holds them in the output's order.
  void TakeRecordTurn();
  void PassRecordTurn();
  // In a logged run (RepairsSideBySide::StartLogged): lets the file's
  // place on the storage go while it waits on the change log's sync, which
  // asks nothing of the captures, and takes one again.
  void LetStorageGo();
  void TakeStorage();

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
  // With `places`, files take one of that many places on the storage
  // (see StartLogged).
  RepairsSideBySide(std::size_t workers, std::function<bool()> stop, std::size_t places = 0);
  ~RepairsSideBySide();
  RepairsSideBySide(const RepairsSideBySide&) = delete;
  RepairsSideBySide& operator=(const RepairsSideBySide&) = delete;

  std::size_t started() const { return workers_.size(); }
  // Workers for `jobs` files at a time; none where that is fewer than two,
  // or the system gave fewer: then one file at a time, on the caller's
  // thread.
  static std::unique_ptr<RepairsSideBySide> Start(std::size_t jobs, std::function<bool()> stop);
  // For a logged run: `jobs` files at a time on the storage, and as many
  // more in hand, each waiting on the change log's sync of its record while
  // the others are read, as a database's group commit lets the next
  // transactions on; with one job the caller's walk takes its turn too, so
  // the storage is asked one thing at a time, as one file at a time asks
  // it. Null when the system gave no two workers.
  static std::unique_ptr<RepairsSideBySide> StartLogged(std::size_t jobs,
                                                        std::function<bool()> stop);
  bool logged() const { return places_ != 0; }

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
  // A waiter that has a place on the storage lets it go meanwhile, and
  // takes one again before it returns.
  void WaitUntil(std::size_t worker, const std::function<bool()>& ready);
  // With the mutex held: a place on the storage, waited for; and let go.
  void TakePlace(std::size_t worker);
  void LetPlaceGo(std::size_t worker);
  bool& HasPlace(std::size_t worker);
  void HandOnDone();
  // Finish without the throw.
  void HandOnAll();
  // A worker with no file, while there is room for one more entry.
  Worker* FreeWorker();
  void RunWorker(std::size_t index);

  std::function<bool()> stop_;
  // Places on the storage, and those free (under mutex_); 0 where files
  // take none.
  std::size_t places_;
  std::size_t free_places_ = 0;
  bool caller_has_place_ = false;
  Mutex mutex_;
  std::deque<Entry> entries_;  // entry `first_ + i` at i
  std::size_t first_ = 0;      // the oldest entry not yet handed on
  std::size_t opened_up_to_ = 0;
  std::size_t recorded_up_to_ = 0;
  // The unfinished file each identity was last opened as, and each
  // content on each device.
  std::map<FileIdentity, std::size_t> open_identities_;
  std::map<std::pair<FileIdentity, std::uint64_t>, std::size_t> open_contents_;
  std::vector<std::unique_ptr<Worker>> workers_;
  Wakeup caller_wakeup_;
  bool caller_waits_ = false;
  std::atomic<bool> out_of_memory_ = false;
  // Files finished, counted by their size's bucket, in all and by device.
  static constexpr std::uint64_t kSizeBuckets = 1024;
  std::array<std::uint32_t, kSizeBuckets> finished_by_size_{};
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> finished_by_size_on_;
};

}  // namespace vornak::cli
