#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the build tree's own
# Wine prefix, quietly. ctest and the build use it as the cross-compiling
# emulator; the WineServer fixture starts and stops that prefix's server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${VORNAK_WINEPREFIX:-$here/../build/windows/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
