#!/usr/bin/env bash
# Starts (start) or stops (stop) the Wine server of the build tree's Wine
# prefix. Wine's background processes would inherit ctest's output pipes
# and keep ctest waiting, so they get /dev/null for all three streams.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${VORNAK_WINEPREFIX:-$here/../build/windows/wine-prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml=
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    "$server" -p </dev/null >/dev/null 2>&1 || true  # one may run already
    "$here/wine-run.sh" wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
