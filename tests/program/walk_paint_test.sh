#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox), named a big
# folder on the command line: the main dialog shows once the disclaimer is
# confirmed and is painted, with the rows queued so far, while the folder
# is still being walked. Each folder listing is held 25 ms by strace, and
# its log tells how far the walk is.
# A sanitizer build's leak checker cannot run under strace.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

for folder in $(seq 101 250); do make_clips "$work/tapes/$folder" 2; done
strace -f -qq -y -o "$work/trace" -e trace=getdents64 -e inject=getdents64:delay_enter=25000 \
  "$program" "$work/tapes" >"$work/log" 2>&1 &
app=$!
walked_all() { grep -q "tapes/250>" "$work/trace"; }
pass_disclaimer "$work/log"
walked_all && fail "the main dialog showed only once the folder was walked"
seen=0
for frame in 1 2 3 4; do
  sleep 0.8
  import -window root "$work/frame$frame.png"
  walked_all && break
  seen=$((seen + 1))
  geometry_of "$MAIN"
  queue="$((228 * WIDTH / 318))x$((67 * HEIGHT / 206))+$((X + 12 * WIDTH / 318))+$((Y + 15 * HEIGHT / 206))"
  has_ink "$work/frame$frame.png" "$queue" || fail "frame $frame: the queue is blank while the folder is walked"
done
[ "$seen" -ge 1 ] || fail "the walk ended before a frame could be taken"
for _ in $(seq 300); do walked_all && break; sleep 0.1; done
end_by_escape "$work/log"
echo "$seen frames during the walk showed the dialog painted with rows queued"
