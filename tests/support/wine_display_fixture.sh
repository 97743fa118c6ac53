#!/usr/bin/env bash
# The X display that a prefix's Windows windows show on, for tests that run
# one by one on it: start gives the prefix VORNAK_WINEPREFIX an Xvfb of its
# own and starts the prefix's server on it (Wine's desktop process keeps the
# display it was started on); stop ends both. The display's number is kept
# in VORNAK_WINE_DISPLAY_DIR, where on_wine_display.sh reads it.
#   tests/support/wine_display_fixture.sh start|stop
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=${VORNAK_WINE_DISPLAY_DIR:?names the folder that holds the display\'s number}
wine_server=$here/../../scripts/wine/wine-server.sh
stop() {
  "$wine_server" stop
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$state"
}
case "$1" in
  start)
    stop
    mkdir -p "$state"
    # Its own session, and none of ctest's pipes: ctest waits on nothing.
    setsid Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$state/number.new" \
      </dev/null >/dev/null 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do [ -s "$state/number.new" ] && break; sleep 0.1; done
    [ -s "$state/number.new" ] || { echo "Xvfb did not start"; stop; exit 1; }
    mv "$state/number.new" "$state/number"
    DISPLAY=":$(head -n 1 "$state/number")" "$wine_server" start
    ;;
  stop)
    stop
    ;;
esac
