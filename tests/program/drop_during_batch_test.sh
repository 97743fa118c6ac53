#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox): a file
# dragged from another program's window (XDND, as a file manager drags) and
# dropped on the queue while a batch runs waits for the batch's end, is then
# queued, and is repaired by the next "Go do it!". Each label write of the
# batch is held 2 ms by strace, so the drop lands in the middle of it.
#   drop_during_batch_test.sh VORNAK DRAG_SOURCE
# A sanitizer build's leak checker cannot run under strace.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK drag_source=$2
fail() { echo "FAIL: $*"; import -window root "$PWD/vornak-drop-failure.png" 2>/dev/null || true; exit 1; }

make_clips "$work/clips" 2000
last="$work/clips/clip2000.avi"
printf '%0112dDVSD%0200d' 0 0 >"$work/late.avi"
"$drag_source" "$work/late.avi" >/dev/null 2>&1 &
helper_app=$!
strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000 \
  "$program" "$work/clips" >"$work/log" 2>&1 &
app=$!
pass_disclaimer "$work/log"
dragger=$(window drag-source)
[ -n "$dragger" ] || fail "no drag source window"
sleep 0.5
geometry_of "$dragger"
from_x=$((X + WIDTH / 2)) from_y=$((Y + HEIGHT / 2))
geometry_of "$MAIN"
go_x=$((X + 286 * WIDTH / 318)) go_y=$((Y + 37 * HEIGHT / 206))
to_x=$((X + 100 * WIDTH / 318)) to_y=$((Y + 40 * HEIGHT / 206))  # the queue

xdotool mousemove "$go_x" "$go_y" click 1
sleep 1
[ "$(label "$last")" = DVSD ] || fail "the batch ended before the drop"
xdotool mousemove "$from_x" "$from_y" mousedown 1
for step in $(seq 10); do
  xdotool mousemove $((from_x + (to_x - from_x) * step / 10)) $((from_y + (to_y - from_y) * step / 10))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
[ "$(label "$last")" = DVSD ] || fail "the batch ended before the drop was over"
for _ in $(seq 300); do [ "$(label "$last")" = dvsd ] && break; sleep 0.1; done
[ "$(label "$last")" = dvsd ] || fail "the batch did not reach its last file"
sleep 0.5
[ "$(label "$work/late.avi")" = DVSD ] || fail "the dropped file was repaired during the batch"
xdotool mousemove "$go_x" "$go_y" click 1
for _ in $(seq 50); do [ "$(label "$work/late.avi")" = dvsd ] && break; sleep 0.1; done
[ "$(label "$work/late.avi")" = dvsd ] || fail "the file dropped during the batch was lost"
end_by_escape "$work/log"
echo "the file dropped during the batch waited for its end and was repaired by the next run"
