/*
 * Builds a mutex, a wakeup and a joinable thread on the standard library and pthreads, each with
 * its state behind an Impl. A wakeup keeps a flag, so a Set that comes before its Wait is not
 * lost. A thread's body lives in its Impl, which is freed only after the join.
 */
#include "cli/threads.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace vornak::cli {

struct Mutex::Impl {
  std::mutex mutex;
};
Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() { impl_->mutex.lock(); }
void Mutex::Unlock() { impl_->mutex.unlock(); }

struct Wakeup::Impl {
  std::mutex mutex;
  std::condition_variable set_again;
  bool set = false;
};
Wakeup::Wakeup() : impl_(std::make_unique<Impl>()) {}
Wakeup::~Wakeup() = default;

void Wakeup::Set() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->set = true;
  }
  impl_->set_again.notify_one();
}

void Wakeup::Wait() {
  std::unique_lock lock(impl_->mutex);
  impl_->set_again.wait(lock, [&] { return impl_->set; });
  // Several Sets before one Wait count as one, so a waiter has to check its own condition again
  // each time.
  impl_->set = false;
}

// pthreads rather than std::thread, which reports a failure to start by
// throwing.
struct Thread::Impl {
  std::function<void()> body;
  pthread_t thread{};

  static void* Run(void* impl) {
    static_cast<Impl*>(impl)->body();
    return nullptr;
  }
};

Thread::Thread() = default;
Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body) {
  Join();
  auto impl = std::make_unique<Impl>();
  impl->body = std::move(body);
  // The new thread starts with the stop signals blocked: it inherits the
  // mask it is created under.
  sigset_t stop_signals, before;
  sigemptyset(&stop_signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop_signals, signal);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &before);
  // The new thread keeps this raw pointer; moving the unique_ptr into impl_ below leaves the Impl
  // at the same address.
  const int error = pthread_create(&impl->thread, nullptr, &Impl::Run, impl.get());
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) return false;
  impl_ = std::move(impl);
  return true;
}

void Thread::Join() {
  // Nothing was started, or it was joined already: Start and the destructor can both call this
  // freely.
  if (impl_ == nullptr) return;
  pthread_join(impl_->thread, nullptr);
  impl_.reset();
}

}  // namespace vornak::cli
