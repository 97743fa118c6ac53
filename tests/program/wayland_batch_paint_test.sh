#!/usr/bin/env bash
# Vornak natively on a Wayland desktop (sway) during a long batch: every
# frame the compositor shows, recorded, shows the progress report's lines
# and one highlighted row in the queue. Each file's label write is held
# 2 ms by strace, so the batch lasts long enough to be looked at.
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

make_clips "$work/clips" 3000
start_held_batch "$program" "$work/clips" "$work/log"
wl_pass_disclaimer "$work/log"
main=$MAIN

wl_record "$main" "$work/batch.mkv"
# "Select AVI's" has the focus; "Go do it!" is next in the tab order.
wl_keys "$main" -k Tab -k space
last_repaired() { [ "$(label "$work/clips/clip3000.avi")" = dvsd ]; }
until_true last_repaired || fail "the batch did not reach the last file within ${X_WAIT:-90} s"
wl_stop_recording "$main"
read_recording "$work" "$work/batch.mkv" "$work/batch.mkv.log"
judge_recorded_batch "$work" "$WIDTH" "$HEIGHT"

wl_end_by_escape "$main" "$work/log"
