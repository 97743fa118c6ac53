#include "cli/repairs_side_by_side.h"

#include <new>
#include <utility>

namespace vornak::cli {

namespace {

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
  bool has_key = false;
  bool out_of_memory = false;  // its repair ran out of memory; it has no outcome
  FileIdentity key{};          // what it is known by while files wait for one another
};

struct RepairsSideBySide::Worker {
  Thread thread;
  Wakeup wakeup;
  Work work;
  std::size_t file = 0;
  bool busy = false;
  bool waits = false;
  bool quit = false;
};

RepairsSideBySide::RepairsSideBySide(std::size_t workers, std::function<bool()> stop)
    : stop_(std::move(stop)) {
  // All made before any starts: a running worker reads the list.
  for (std::size_t i = 0; i < workers; ++i) workers_.push_back(std::make_unique<Worker>());
  for (std::size_t i = 0; i < workers; ++i) {
    if (!workers_[i]->thread.Start([this, i] { RunWorker(i); })) {
      MutexLock lock(mutex_);
      workers_.resize(i);
      break;
    }
  }
}

RepairsSideBySide::~RepairsSideBySide() {
  HandOnAll();
  {
    MutexLock lock(mutex_);
    for (const auto& worker : workers_) {
      worker->quit = true;
      worker->wakeup.Set();
    }
  }
  for (const auto& worker : workers_) worker->thread.Join();
}

RepairsSideBySide::Entry& RepairsSideBySide::At(std::size_t number) {
  return entries_[number - first_];
}

void RepairsSideBySide::WaitUntil(std::size_t worker, const std::function<bool()>& ready) {
  while (!ready()) {
    bool& waits = worker == kCaller ? caller_waits_ : workers_[worker]->waits;
    Wakeup& wakeup = worker == kCaller ? caller_wakeup_ : workers_[worker]->wakeup;
    waits = true;
    mutex_.Unlock();
    wakeup.Wait();
    mutex_.Lock();
    waits = false;
  }
}

void RepairsSideBySide::Advance() {
  const std::size_t end = first_ + entries_.size();
  if (opened_up_to_ < first_) opened_up_to_ = first_;
  if (recorded_up_to_ < first_) recorded_up_to_ = first_;
  while (opened_up_to_ < end && At(opened_up_to_).opened) ++opened_up_to_;
  while (recorded_up_to_ < end && At(recorded_up_to_).recorded) ++recorded_up_to_;
  for (const auto& worker : workers_) {
    if (worker->waits) worker->wakeup.Set();
  }
}

bool FileTurns::Opened(const FileIdentity* key) {
  RepairsSideBySide& runs = runs_;
  MutexLock lock(runs.mutex_);
  runs.WaitUntil(worker_, [&] { return runs.opened_up_to_ >= file_; });
  std::size_t same_file = file_;
  if (key != nullptr) {
    const auto [place, added] = runs.open_keys_.try_emplace(*key, file_);
    if (!added) same_file = std::exchange(place->second, file_);
    RepairsSideBySide::Entry& entry = runs.At(file_);
    entry.has_key = true;
    entry.key = *key;
  }
  runs.At(file_).opened = true;
  runs.Advance();
  if (same_file == file_) return false;
  runs.WaitUntil(worker_, [&] { return same_file < runs.first_ || runs.At(same_file).finished; });
  return true;
}

std::uint32_t FileTurns::FinishedLike(std::int64_t size) const {
  const auto& finished = runs_.finished_by_size_;
  return finished[static_cast<std::uint64_t>(size) % finished.size()];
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
    Entry& entry = At(file);
    entry.outcome = outcome;
    entry.out_of_memory = out_of_memory;
    if (out_of_memory) out_of_memory_ = true;
    entry.finished = entry.opened = entry.recorded = true;
    if (entry.has_key) {
      ++finished_by_size_[entry.key.first % finished_by_size_.size()];
      const auto place = open_keys_.find(entry.key);
      if (place != open_keys_.end() && place->second == file) open_keys_.erase(place);
    }
    worker.busy = false;
    Advance();
    if (caller_waits_) caller_wakeup_.Set();
  }
}

// Runs what is done at the front, in order, with the mutex let go: a
// line's output may take a while, and the workers go on meanwhile.
void RepairsSideBySide::HandOnDone() {
  while (!entries_.empty() && entries_.front().finished) {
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
    WaitUntil(kCaller, [&] { return entries_.front().finished; });
  }
}

}  // namespace vornak::cli
