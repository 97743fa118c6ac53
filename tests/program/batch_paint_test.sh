#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox), during a long
# batch: every frame, recorded, shows the progress report's lines as they come and one
# highlighted row in the queue. Each file's label write is held 2 ms by
# strace, so the batch lasts long enough to be looked at.
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$PWD" 2>/dev/null || true; exit 1; }

make_clips "$work/clips" 3000
start_held_batch "$program" "$work/clips" "$work/log"
pass_disclaimer "$work/log"
sleep 0.5
record_batch "$MAIN" "$work/clips/clip3000.avi" "$work" "$work/clips/clip0001.avi"

end_by_escape "$work/log"
echo "frames during the batch showed report lines and one highlighted row"
