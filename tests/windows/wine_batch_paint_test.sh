#!/usr/bin/env bash
# Vornak.exe under Wine in a real X window managed by openbox, during a
# batch of 20,000 files: every frame, recorded, shows the progress report's
# lines as they come and the queue as it is, with one highlighted row.
set -euo pipefail
program=$1
wine_run=$2
# Run on a display of its own (tests/support/with_wine_display.sh).
work=$(mktemp -d)
trap 'kill ${app:-} ${RECORDER:-} 2>/dev/null || true; x_desktop_stop; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/x_desktop.sh"
source "$(dirname "$0")/../support/x_windows.sh"
source "$(dirname "$0")/../support/batch_frames.sh"
# A window manager, as on a desktop: its frames and focus changes are what
# a list taken off the screen's drawing would be seen blank through.
x_window_manager_start
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

# As many as the Linux test takes: a fast build ends a shorter batch before
# the first frame.
make_clips "$work/clips" 20000
"$wine_run" "$program" "Z:${work//\//\\}\\clips" </dev/null >/dev/null 2>&1 &
app=$!
disclaimer=$(window Vornak)
[ -n "$disclaimer" ] || fail "no disclaimer within ${X_WAIT:-90} s (the program $(app_runs && echo runs || echo ended))"
# Under a window manager Wine may give a window a new X window as it is
# managed, so keys go to the one with the focus.
sleep 1
xdotool key Return
main_dialog() { main=$(titled Vornak | grep -vx "$disclaimer" | head -n 1 || true); [ -n "$main" ]; }
until_true main_dialog || fail "no main dialog within ${X_WAIT:-90} s of confirming the disclaimer"
sleep 1
record_batch "$main" "$work/clips/clip20000.avi" "$work" "$work/clips/clip00001.avi"

xdotool key Escape
wait $app || fail "Vornak.exe ended with status $?"
app=""
echo "frames during the batch showed report lines and one highlighted row"
