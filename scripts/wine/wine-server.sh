#!/usr/bin/env bash
# Starts (start) or stops (stop) the Wine server of the build tree's Wine
# prefix. Wine's background processes would inherit ctest's output pipes
# and keep ctest waiting, so they get /dev/null for all three streams.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
source "$here/wine-programs.sh"
source "$here/wine-processes.sh"
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    "${wineserver[@]}" -p </dev/null >/dev/null 2>&1 || true  # one may run already
    # A new prefix is made by Wine itself, at the first program run in it.
    # "wineboot -i" there would make it a second time and start a second
    # service manager beside the first, and until the server restarts the
    # RPC service cannot start: no COM server (the verb's) could be reached.
    "$here/wine-run.sh" wineboot -u </dev/null >/dev/null 2>&1
    ;;
  stop)
    "${wineserver[@]}" -k </dev/null >/dev/null 2>&1 || true
    # The kill is only asked for: a program started while the server is
    # still going down would reach it and end at once. Wait for it to be
    # gone (an emulated one takes its time).
    timeout 60 "${wineserver[@]}" -w </dev/null >/dev/null 2>&1 || true
    # A service can outlive the server's kill (an emulated winedevice.exe
    # did): whatever still runs in this prefix ends here, so no test leaves
    # a process behind.
    for _ in $(seq 50); do
      pids=$(wine_processes "$WINEPREFIX")
      [ -n "$pids" ] || break
      # shellcheck disable=SC2086
      kill -KILL $pids 2>/dev/null || true
      sleep 0.1
    done
    ;;
esac
