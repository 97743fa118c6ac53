#!/usr/bin/env bash
# Starts (start) or stops (stop) the Wine server of the build tree's Wine
# prefix. Wine's background processes would inherit ctest's output pipes
# and keep ctest waiting, so they get /dev/null for all three streams.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
source "$here/wine-programs.sh"
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    "${wineserver[@]}" -p </dev/null >/dev/null 2>&1 || true  # one may run already
    "$here/wine-run.sh" wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    "${wineserver[@]}" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
