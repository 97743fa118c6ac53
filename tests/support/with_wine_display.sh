#!/usr/bin/env bash
# Runs a command (that shows Windows programs' windows under Wine) on an X
# display of its own. Wine's desktop process keeps the display it was
# started on, so the prefix's server is stopped before and after: it
# starts on this display and leaves with it. A server that ran before (the
# WineServer fixture's) is started again after, so the tests after this one
# find the prefix as the fixture left it.
# Usage: with_wine_display.sh WINE_SERVER_SCRIPT COMMAND...
set -euo pipefail
wine_server=$1
shift
here=$(cd "$(dirname "$wine_server")" && pwd)
source "$here/wine-processes.sh"
# The prefix as wine-programs.sh names it, not exported: the server script's
# stop ends every process that has it in its environment.
prefix=${VORNAK_WINEPREFIX:-$here/../build/windows/wine-prefix}
ran_before=$(wine_processes "$prefix" 'wineserver*')
"$wine_server" stop
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
restore() {
  "$wine_server" stop
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  rm -f "$number"
  if [ -n "$ran_before" ]; then env -u DISPLAY "$wine_server" start; fi
}
trap restore EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"
"$@"
