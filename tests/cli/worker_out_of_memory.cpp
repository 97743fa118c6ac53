// Preloaded into vornak-repair: the first array of 4 KiB that a thread
// other than the first asks for (a worker's read of a file) is refused as
// a system out of memory refuses it. Every other allocation goes on to the
// program's own allocator, a sanitizer's included.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<bool> refused{false};

}  // namespace

void* operator new[](std::size_t size) {
  using New = void* (*)(std::size_t);
  static const auto next = reinterpret_cast<New>(::dlsym(RTLD_NEXT, "_Znam"));
  if (size == 4096 && ::gettid() != ::getpid() && !refused.exchange(true)) {
    throw std::bad_alloc();
  }
  return next(size);
}
