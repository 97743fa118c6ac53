# Shell helpers for tests that drive a program's windows on an X display
# with xdotool. Source it; it starts nothing.

# Under `set -e` a command that fails outside the test's own checks (an
# xdotool or import call on a window gone meanwhile) would end the test
# without a word: it says which command it was, where, and its status. The
# -e test keeps it quiet where a failure ends nothing: in conditions, which
# bash exempts anyway, and in command substitutions, which run without -e.
set -o errtrace
trap 'status=$?; [[ $- != *e* ]] || echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND (exit $status)"' ERR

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

# Waits on a state, never for a fixed time: polls COMMAND every tenth of a
# second until it succeeds (true) or X_WAIT seconds (default 90) have passed
# (false). The bound is generous: a first start of Wine on a loaded machine
# takes tens of seconds, and a test that must have the state fails naming
# what it waited for (`until_true ... || fail "..."`).
until_true() {
  local deadline=$((SECONDS + ${X_WAIT:-90}))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The program started in the background as $app (if any) is still running.
app_runs() { [ -z "${app:-}" ] || kill -0 "$app" 2>/dev/null; }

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
