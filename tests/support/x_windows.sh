# Shell helpers for tests that drive a program's windows on an X display
# with xdotool. Source it; it starts nothing.

source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"

# The visible windows titled exactly $1 (xdotool's own match ignores case).
titled() {
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
  done
}

# The visible windows, sorted for comm. xdotool's search fails as a whole
# when a window goes while it looks (an About box closing), and answers the
# same as when there is none: it is asked again for a second before its
# "none" is believed.
visible() {
  local ids tries=10
  until ids=$(xdotool search --onlyvisible --class . 2>/dev/null); do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 0
    sleep 0.1
  done
  sort <<<"$ids"
}

# The first window titled $1, waiting for it as until_true does; nothing if
# none came, or as soon as the program $app has ended without showing it.
window() {
  local id=""
  first_titled() { id=$(titled "$1" | head -n 1); [ -n "$id" ] || ! app_runs; }
  until_true first_titled "$1" || true
  [ -n "$id" ] && echo "$id"
  return 0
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
