#!/usr/bin/env bash
# Runs COMMAND on the display that wine_display_fixture.sh keeps in DIR,
# once it runs; before (the listing of a test program's cases) on none.
#   tests/support/on_wine_display.sh DIR COMMAND...
set -euo pipefail
state=$1
shift
if [ -s "$state/number" ]; then export DISPLAY=":$(head -n 1 "$state/number")"; else unset DISPLAY; fi
exec "$@"
