// The little of threads that files repaired side by side need, the same on
// both systems: the 32-bit Windows build runs on XP, with a C++ runtime
// that has no std::thread.
#pragma once

#include <functional>
#include <memory>

namespace vornak::cli {

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void Lock();
  void Unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// A wake-up call for one thread, kept until taken: set before the thread
// waits, its wait returns at once; set twice, it wakes once.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  void Set();
  void Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A thread of its own for `body`. The stop signals reach the program's
// first thread only, as they did when it had no other: a worker's reads
// and writes go on undisturbed.
class Thread {
 public:
  Thread();
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // False when the system would start no thread.
  bool Start(std::function<void()> body);
  // Waits for the body to return; nothing if none was started.
  void Join();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornak::cli
