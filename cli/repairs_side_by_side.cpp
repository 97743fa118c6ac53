/*
 * Spreads repairs over worker threads while one queue keeps their order. AddFile queues an entry
 * and gives its work to a free worker, RunWorker stores the outcome in that entry, and HandOnDone
 * takes finished entries off the front and runs their callbacks. Meanwhile the repairs hold each
 * other back through FileTurns, whose turns are two counters that Advance moves along the queue.
 * One mutex guards the queue, the counters and the places on the storage, and each thread sleeps
 * on a Wakeup of its own.
 */
#include "cli/repairs_side_by_side.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace vornak::cli {

namespace {

// An index no worker has: it stands for the caller's thread in WaitUntil and HasPlace.
constexpr std::size_t kCaller = static_cast<std::size_t>(-1);
// Entries held while an early file is slow: the later ones' lines wait for
// its line, and the walk waits for room.
constexpr std::size_t kMostHeld = 4096;

}  // namespace

struct RepairsSideBySide::Entry {
  std::function<void()> note;  // for a note
  Done done;                   // for a file
  RepairOutcome outcome;
  bool finished = false;
  bool opened = false;
  bool recorded = false;
  bool is_known = false;
  bool out_of_memory = false;  // its repair ran out of memory; it has no outcome
  FileTurns::Known known{};    // what it is known by while files wait for one another
};

// Under the mutex, the caller fills `work` and `file` along with `busy`, and the worker clears
// `busy` once its entry is finished. `waits` is set only while it sleeps in WaitUntil, not while
// it is idle.
struct RepairsSideBySide::Worker {
  Thread thread;
  Wakeup wakeup;
  Work work;
  std::size_t file = 0;
  bool busy = false;
  bool waits = false;
  bool quit = false;
  bool has_place = false;  // a place on the storage (see StartLogged)
};

RepairsSideBySide::RepairsSideBySide(std::size_t workers, std::function<bool()> stop,
                                     std::size_t places)
    : stop_(std::move(stop)), places_(places) {
  // All made before any starts: a running worker reads the list.
  for (std::size_t i = 0; i < workers; ++i) workers_.push_back(std::make_unique<Worker>());
  for (std::size_t i = 0; i < workers; ++i) {
    if (!workers_[i]->thread.Start([this, i] { RunWorker(i); })) {
      MutexLock lock(mutex_);
      // Drops the worker that did not start and those after it: with 8 asked for and the fifth
      // refused, 4 stay. Locked, since the running ones read the list.
      workers_.resize(i);
      break;
    }
  }
  if (places_ == 0) return;
  // No file is handed on yet, so no worker asks for a place; with one, the
  // caller's walk has it.
  MutexLock lock(mutex_);
  // Half the workers at most hold a place: 4 jobs ask for 8 workers, and if the system gives 5,
  // there are 2 places and not 4.
  free_places_ = std::max<std::size_t>(1, std::min(places_, workers_.size() / 2));
  if (places_ == 1) {
    caller_has_place_ = true;
    free_places_ = 0;
  }
}

std::unique_ptr<RepairsSideBySide> RepairsSideBySide::Start(std::size_t jobs,
                                                            std::function<bool()> stop) {
  if (jobs < 2) return nullptr;
  auto side_by_side = std::make_unique<RepairsSideBySide>(jobs, std::move(stop));
  if (side_by_side->started() < 2) side_by_side.reset();
  return side_by_side;
}

std::unique_ptr<RepairsSideBySide> RepairsSideBySide::StartLogged(std::size_t jobs,
                                                                  std::function<bool()> stop) {
  auto side_by_side = std::make_unique<RepairsSideBySide>(
      2 * std::max<std::size_t>(1, jobs), std::move(stop), std::max<std::size_t>(1, jobs));
  if (side_by_side->started() < 2) side_by_side.reset();
  return side_by_side;
}

RepairsSideBySide::~RepairsSideBySide() {
  // Not Finish, whose bad_alloc must not leave a destructor.
  HandOnAll();
  {
    MutexLock lock(mutex_);
    for (const auto& worker : workers_) {
      worker->quit = true;
      worker->wakeup.Set();
    }
  }
  // Joined with the mutex let go, since a worker needs it to see `quit` and return.
  for (const auto& worker : workers_) worker->thread.Join();
}

RepairsSideBySide::Entry& RepairsSideBySide::At(std::size_t number) {
  // Numbers count from the run's start: with `first_` at 5, entry 7 is at index 2. An entry
  // already handed on must not be asked for.
  return entries_[number - first_];
}

void RepairsSideBySide::WaitUntil(std::size_t worker, const std::function<bool()>& ready) {
  if (ready()) return;
  bool& waits = worker == kCaller ? caller_waits_ : workers_[worker]->waits;
  Wakeup& wakeup = worker == kCaller ? caller_wakeup_ : workers_[worker]->wakeup;
  const bool had_place = places_ != 0 && HasPlace(worker);
  // The file waited for may itself need a place to get on; if waiters kept theirs, all could stand
  // still.
  if (had_place) LetPlaceGo(worker);
  while (!ready() || (had_place && free_places_ == 0)) {
    // Set before the mutex is let go: a change made between Unlock and Wait finds the flag and
    // calls Set, which Wait then sees at once.
    waits = true;
    mutex_.Unlock();
    wakeup.Wait();
    mutex_.Lock();
    waits = false;
  }
  // A free place was just seen under this same lock, so this does not wait again.
  if (had_place) TakePlace(worker);
}

bool& RepairsSideBySide::HasPlace(std::size_t worker) {
  return worker == kCaller ? caller_has_place_ : workers_[worker]->has_place;
}

void RepairsSideBySide::TakePlace(std::size_t worker) {
  WaitUntil(worker, [this] { return free_places_ > 0; });
  --free_places_;
  HasPlace(worker) = true;
}

void RepairsSideBySide::LetPlaceGo(std::size_t worker) {
  HasPlace(worker) = false;
  ++free_places_;
  // Whoever waits is woken, whatever for; those whose condition does not hold yet go back to
  // sleep.
  for (const auto& waiting : workers_) {
    if (waiting->waits) waiting->wakeup.Set();
  }
  if (caller_waits_) caller_wakeup_.Set();
}

void RepairsSideBySide::Advance() {
  const std::size_t end = first_ + entries_.size();
  // The counters may not lag behind `first_`, as At cannot reach entries handed on. Each stops at
  // the first entry still to pass: with 5 and 6 opened and 7 not, it is 7, so file 7 may go and
  // file 8 waits.
  if (opened_up_to_ < first_) opened_up_to_ = first_;
  if (recorded_up_to_ < first_) recorded_up_to_ = first_;
  while (opened_up_to_ < end && At(opened_up_to_).opened) ++opened_up_to_;
  while (recorded_up_to_ < end && At(recorded_up_to_).recorded) ++recorded_up_to_;
  for (const auto& worker : workers_) {
    if (worker->waits) worker->wakeup.Set();
  }
}

FileTurns::Waited FileTurns::Opened(const Known* known) {
  RepairsSideBySide& runs = runs_;
  MutexLock lock(runs.mutex_);
  runs.WaitUntil(worker_, [&] { return runs.opened_up_to_ >= file_; });
  std::vector<std::size_t> earlier;  // unfinished files this one may be
  bool elsewhere = false;
  if (known != nullptr) {
    const auto [same, added] = runs.open_identities_.try_emplace(known->identity, file_);
    // Each file waits for the last one before it: if files 3, 5 and 9 are one, 5 waits for 3, and
    // 9 for 5, which ends after 3.
    if (!added) earlier.push_back(std::exchange(same->second, file_));
    const std::uint64_t device = known->identity.first;
    // Keys sort by content, then device, so the devices holding this content stand together from
    // here on.
    for (auto alike = runs.open_contents_.lower_bound({known->content, 0});
         alike != runs.open_contents_.end() && alike->first.first == known->content; ++alike) {
      if (alike->first.second == device) continue;
      earlier.push_back(alike->second);
      elsewhere = true;
    }
    runs.open_contents_[{known->content, device}] = file_;
    RepairsSideBySide::Entry& entry = runs.At(file_);
    entry.is_known = true;
    entry.known = *known;
  }
  // Passed before the waits below, so later files can open meanwhile. Those waits are only for
  // files met earlier, so no two files wait for each other.
  runs.At(file_).opened = true;
  runs.Advance();
  for (const std::size_t file : earlier) {
    // `first_` is compared first: the earlier file may have been handed on, out of At's reach.
    runs.WaitUntil(worker_, [&] { return file < runs.first_ || runs.At(file).finished; });
  }
  return {.any = !earlier.empty(), .elsewhere = elsewhere};
}

FileTurns::Finished FileTurns::FinishedLike(std::int64_t size, std::uint64_t device) {
  RepairsSideBySide& runs = runs_;
  MutexLock lock(runs.mutex_);
  // Sizes 100 and 1124 share a bucket, so a count can also rise for a file of another size.
  // RunWorker must use the same modulus.
  const std::uint64_t bucket = static_cast<std::uint64_t>(size) % RepairsSideBySide::kSizeBuckets;
  const auto here = runs.finished_by_size_on_.find({bucket, device});
  const std::uint32_t all = runs.finished_by_size_[bucket];
  return {.all = all,
          .elsewhere = all - (here != runs.finished_by_size_on_.end() ? here->second : 0)};
}

void FileTurns::TakeRecordTurn() {
  RepairsSideBySide& runs = runs_;
  MutexLock lock(runs.mutex_);
  runs.WaitUntil(worker_, [&] { return runs.recorded_up_to_ >= file_; });
}

void FileTurns::PassRecordTurn() {
  MutexLock lock(runs_.mutex_);
  runs_.At(file_).recorded = true;
  runs_.Advance();
}

void FileTurns::LetStorageGo() {
  // `places_` does not change after construction, so it is read without the mutex.
  if (runs_.places_ == 0) return;
  MutexLock lock(runs_.mutex_);
  runs_.LetPlaceGo(worker_);
}

void FileTurns::TakeStorage() {
  if (runs_.places_ == 0) return;
  MutexLock lock(runs_.mutex_);
  runs_.TakePlace(worker_);
}

void RepairsSideBySide::RunWorker(std::size_t index) {
  MutexLock lock(mutex_);
  Worker& worker = *workers_[index];
  for (;;) {
    while (!worker.busy && !worker.quit) {
      mutex_.Unlock();
      worker.wakeup.Wait();
      mutex_.Lock();
    }
    if (!worker.busy) return;
    const Work work = std::move(worker.work);
    const std::size_t file = worker.file;
    if (places_ != 0) TakePlace(index);
    mutex_.Unlock();
    FileTurns turns(*this, file, index);
    RepairOutcome outcome;
    bool out_of_memory = false;
    // Out of memory here, as on the caller's thread: the run says so once
    // the lines owed are out, and starts no other file.
    try {
      outcome = work(turns);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
    mutex_.Lock();
    // Work that ended between LetStorageGo and TakeStorage has no place to give back; a second
    // release would count one too many.
    if (worker.has_place) LetPlaceGo(index);
    Entry& entry = At(file);
    entry.outcome = outcome;
    entry.out_of_memory = out_of_memory;
    if (out_of_memory) out_of_memory_ = true;
    // Work that ended without opening its file or writing a record passes both turns here, or the
    // files behind it would wait for ever.
    entry.finished = entry.opened = entry.recorded = true;
    if (entry.is_known) {
      const std::uint64_t bucket = entry.known.content.first % kSizeBuckets;
      ++finished_by_size_[bucket];
      ++finished_by_size_on_[{bucket, entry.known.identity.first}];
      const auto same = open_identities_.find(entry.known.identity);
      // Erased only while it still names this file: a later one may have taken the entry over in
      // Opened and is still unfinished.
      if (same != open_identities_.end() && same->second == file) open_identities_.erase(same);
      const auto alike = open_contents_.find({entry.known.content, entry.known.identity.first});
      if (alike != open_contents_.end() && alike->second == file) open_contents_.erase(alike);
    }
    worker.busy = false;
    Advance();
    // Advance wakes workers only; the caller may be waiting for this worker or for the front
    // entry.
    if (caller_waits_) caller_wakeup_.Set();
  }
}

// Runs what is done at the front, in order, with the mutex let go: a
// line's output may take a while, and the workers go on meanwhile.
void RepairsSideBySide::HandOnDone() {
  while (!entries_.empty() && entries_.front().finished) {
    // Moved out and popped before the mutex is let go, since workers use the queue while the
    // callbacks run.
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    ++first_;
    mutex_.Unlock();
    if (entry.note) entry.note();
    if (entry.done && !entry.out_of_memory) entry.done(entry.outcome);
    mutex_.Lock();
  }
}

RepairsSideBySide::Worker* RepairsSideBySide::FreeWorker() {
  // A full queue counts as no free worker, even with some idle, until the front entry is handed
  // on.
  if (entries_.size() >= kMostHeld) return nullptr;
  for (const auto& worker : workers_) {
    if (!worker->busy) return worker.get();
  }
  return nullptr;
}

bool RepairsSideBySide::AddFile(Work work, Done done) {
  MutexLock lock(mutex_);
  HandOnDone();
  Worker* free = FreeWorker();
  while (free == nullptr) {
    WaitUntil(kCaller, [&] {
      return (!entries_.empty() && entries_.front().finished) || FreeWorker() != nullptr;
    });
    HandOnDone();
    free = FreeWorker();
  }
  // Asked after the wait, as a stop may have come during it. `stop_` runs with the mutex held
  // here, so it must not call what locks it.
  if (out_of_memory_ || (stop_ && stop_())) return false;
  Entry entry;
  entry.done = std::move(done);
  entries_.push_back(std::move(entry));
  free->file = first_ + entries_.size() - 1;
  free->work = std::move(work);
  free->busy = true;
  free->wakeup.Set();
  return true;
}

void RepairsSideBySide::AddNote(std::function<void()> note) {
  MutexLock lock(mutex_);
  Entry entry;
  entry.note = std::move(note);
  // A note has no turns to take, so the files behind it are not held up by it.
  entry.finished = entry.opened = entry.recorded = true;
  entries_.push_back(std::move(entry));
  Advance();
  HandOnDone();
}

void RepairsSideBySide::Finish() {
  HandOnAll();
  if (out_of_memory()) throw std::bad_alloc();
}

void RepairsSideBySide::HandOnAll() {
  MutexLock lock(mutex_);
  for (;;) {
    HandOnDone();
    if (entries_.empty()) return;
    // The queue cannot become empty during this wait: entries are taken off only by the caller's
    // thread, which is the one waiting.
    WaitUntil(kCaller, [&] { return entries_.front().finished; });
  }
}

}  // namespace vornak::cli
