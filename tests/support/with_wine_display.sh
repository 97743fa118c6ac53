#!/usr/bin/env bash
# Runs a command (that shows Windows programs' windows under Wine) on an X
# display of its own. Wine's desktop process keeps the display it was
# started on, so the prefix's server is stopped before and after: it
# starts on this display and leaves with it.
# Usage: with_wine_display.sh WINE_SERVER_SCRIPT COMMAND...
set -euo pipefail
wine_server=$1
shift
"$wine_server" stop
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap '"$wine_server" stop; kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"
"$@"
