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
