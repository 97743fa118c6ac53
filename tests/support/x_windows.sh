# Shell helpers for tests that drive a program's windows on an X display
# with xdotool. Source it; it starts nothing.

# The visible windows titled exactly $1 (xdotool's own match ignores case).
titled() {
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
  done
}

# The first window titled $1, waiting up to 30 seconds for it; nothing if
# none came.
window() {
  for _ in $(seq 300); do
    local id; id=$(titled "$1" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

# X, Y, WIDTH and HEIGHT of a window's own area on the screen, whatever
# frame the window manager puts round it.
geometry_of() {
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}
