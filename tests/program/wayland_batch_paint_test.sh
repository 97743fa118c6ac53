#!/usr/bin/env bash
# Vornak natively on a Wayland desktop (sway) during a long batch: every
# frame the compositor shows, recorded, shows the progress report's lines
# and one highlighted row in the queue. Each file's label write is held
# 2 ms by strace, so the batch lasts long enough to be looked at.
# A sanitizer build's leak checker cannot run under strace.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

make_clips "$work/clips" 3000
strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000 \
  "$program" "$work/clips" >"$work/log" 2>&1 &
app=$!
disclaimer=$(wl_window vornak)
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
wl_keys "$disclaimer" -k Return
main=$(wl_window Vornak)
[ -n "$main" ] || fail "no main dialog: $(cat "$work/log")"

wl_record "$main" "$work/batch.mkv"
# "Select AVI's" has the focus; "Go do it!" is next in the tab order.
wl_keys "$main" -k Tab -k space
last_repaired() { [ "$(label "$work/clips/clip3000.avi")" = dvsd ]; }
until_true last_repaired || fail "the batch did not reach the last file within ${X_WAIT:-90} s"
wl_stop_recording "$main"
read_recording "$work" "$work/batch.mkv" "$work/batch.mkv.log"
judge_recorded_batch "$work" "$WIDTH" "$HEIGHT"

wl_end_by_escape "$main" "$work/log"
