#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the build tree's own
# Wine prefix, quietly. ctest and the build use it as the cross-compiling
# emulator; the WineServer fixture starts and stops that prefix's server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-programs.sh"
exec "${wine[@]}" "$@"
