#include "cli/threads.h"

#include <windows.h>
// windows.h first: process.h needs its types.
#include <process.h>

#include <cstdint>
#include <utility>

namespace vornak::cli {

struct Mutex::Impl {
  CRITICAL_SECTION section;
};
Mutex::Mutex() : impl_(std::make_unique<Impl>()) { InitializeCriticalSection(&impl_->section); }
Mutex::~Mutex() { DeleteCriticalSection(&impl_->section); }
void Mutex::Lock() { EnterCriticalSection(&impl_->section); }
void Mutex::Unlock() { LeaveCriticalSection(&impl_->section); }

// An auto-reset event: kept set until one wait takes it.
struct Wakeup::Impl {
  HANDLE event = nullptr;
};
Wakeup::Wakeup() : impl_(std::make_unique<Impl>()) {
  impl_->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}
Wakeup::~Wakeup() {
  if (impl_->event != nullptr) CloseHandle(impl_->event);
}
void Wakeup::Set() { SetEvent(impl_->event); }
void Wakeup::Wait() { WaitForSingleObject(impl_->event, INFINITE); }

// _beginthreadex, not CreateThread, so the C runtime keeps the thread's
// own state (errno, the stdio locks) as for any other thread.
struct Thread::Impl {
  std::function<void()> body;
  HANDLE thread = nullptr;

  static unsigned __stdcall Run(void* impl) {
    static_cast<Impl*>(impl)->body();
    return 0;
  }
};

Thread::Thread() = default;
Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body) {
  Join();
  auto impl = std::make_unique<Impl>();
  impl->body = std::move(body);
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, &Impl::Run, impl.get(), 0, nullptr);
  if (thread == 0) return false;
  impl->thread = reinterpret_cast<HANDLE>(thread);
  impl_ = std::move(impl);
  return true;
}

void Thread::Join() {
  if (impl_ == nullptr) return;
  WaitForSingleObject(impl_->thread, INFINITE);
  CloseHandle(impl_->thread);
  impl_.reset();
}

}  // namespace vornak::cli
