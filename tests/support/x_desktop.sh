# A private X desktop for tests that drive real windows: Xvfb at 1024x700,
# and openbox managing its windows as a desktop's window manager would.
# Source it, call x_desktop_start, and x_desktop_stop from the EXIT trap.

x_desktop_start() {
  local number
  number=$(mktemp)
  # Xvfb picks a free display itself and tells its number.
  Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  X_DESKTOP_PIDS=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  x_window_manager_start
}

# openbox on the display in $DISPLAY, its process added to X_DESKTOP_PIDS;
# returns once it manages windows: a window mapped before would be left
# unmanaged.
x_window_manager_start() {
  openbox >/dev/null 2>&1 &
  X_DESKTOP_PIDS="$! ${X_DESKTOP_PIDS:-}"
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
}

x_desktop_stop() {
  # Waited for, so the next test's Xvfb never meets this one still leaving.
  # shellcheck disable=SC2086
  end_and_wait ${X_DESKTOP_PIDS:-}
}
