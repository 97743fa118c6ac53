// Acts on the thread's modal windows from inside their own loops, the way
// a person would: each step gets the window on top once there is one, and
// says whether it is done with it. A thread timer drives the steps, so they
// run in whatever modal loop is current, nested ones included.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace vornak::testing {

using WindowStep = std::function<bool(HWND top)>;

// Windows calls it with its own calling convention (stdcall on 32-bit
// Windows), which a lambda cannot take: the first enabled, visible window
// found ends the search.
inline BOOL CALLBACK TakeEnabledVisible(HWND window, LPARAM result) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

// The enabled, visible top-level window of this thread: the innermost
// modal one, as its owners are disabled while it is up.
inline HWND TopWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeEnabledVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::string WindowText(HWND window) {
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Runs `steps` in order while `run` shows its windows; returns what `run`
// returned. `left` receives the number of steps that never got done: a
// step still waiting after ten seconds is given up, and the windows are
// then cancelled one by one so that the test ends.
class WindowScript {
 public:
  explicit WindowScript(std::deque<WindowStep> steps) : steps_(std::move(steps)) {}

  template <typename Run>
  auto Play(Run run, std::size_t& left) {
    Current() = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &WindowScript::Tick);
    auto result = run();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    left = steps_.size() + (given_up_ ? 1 : 0);
    return result;
  }

 private:
  static WindowScript*& Current() {
    static WindowScript* current = nullptr;
    return current;
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WindowScript* script = Current();
    if (script == nullptr) return;
    const HWND top = TopWindow();
    if (top == nullptr) return;
    if (script->given_up_) {
      PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (script->steps_.empty()) return;
    if (++script->tries_ > kTicksPerStep) {
      script->steps_.pop_front();
      script->given_up_ = true;
      return;
    }
    // Taken off first: a step may open a modal window, whose loop runs the
    // steps after it.
    WindowStep step = std::move(script->steps_.front());
    script->steps_.pop_front();
    if (step(top)) {
      script->tries_ = 0;
    } else {
      script->steps_.push_front(std::move(step));
    }
  }

  static constexpr int kTicksPerStep = 500;
  std::deque<WindowStep> steps_;
  int tries_ = 0;
  bool given_up_ = false;
};

}  // namespace vornak::testing
