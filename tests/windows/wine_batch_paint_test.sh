#!/usr/bin/env bash
# Vornak.exe under Wine in a real X window, during a batch of 20,000 files:
# every frame shows the progress report's lines as they come and the queue
# as it is, with one highlighted row.
set -euo pipefail
program=$1
wine_run=$2
# Run on a display of its own (tests/support/with_wine_display.sh).
work=$(mktemp -d)
trap 'kill ${app:-} 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/x_windows.sh"
source "$(dirname "$0")/../support/batch_frames.sh"
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

# As many as the Linux test takes: a fast build ends a shorter batch before
# the first frame.
make_clips "$work/clips" 20000
"$wine_run" "$program" "Z:${work//\//\\}\\clips" </dev/null >/dev/null 2>&1 &
app=$!
disclaimer=$(window Vornak)
[ -n "$disclaimer" ] || fail "no disclaimer within ${X_WAIT:-90} s (the program $(app_runs && echo runs || echo ended))"
xdotool key --window "$disclaimer" Return
main_dialog() { main=$(titled Vornak | grep -vx "$disclaimer" | head -n 1 || true); [ -n "$main" ]; }
until_true main_dialog || fail "no main dialog within ${X_WAIT:-90} s of confirming the disclaimer"
sleep 1
watch_batch "$main" "$work/clips/clip20000.avi" "$work"

xdotool key --window "$main" Escape
wait $app || fail "Vornak.exe ended with status $?"
app=""
echo "frames during the batch showed report lines and one highlighted row"
