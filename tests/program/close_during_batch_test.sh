#!/usr/bin/env bash
# Vornak in a real X window under openbox: the window manager's close
# (a click on the close box) during a long batch waits for the
# batch's end like every other input, then ends the program, every file
# repaired. Each file's label write is held 2 ms by strace, so the batch
# lasts long enough to be closed in its middle.
# A sanitizer build's leak checker cannot run under strace.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; exit 1; }

make_clips "$work/clips" 1000
first=$work/clips/clip0001.avi last=$work/clips/clip1000.avi
strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000 \
  "$program" "$work/clips" >"$work/log" 2>&1 &
app=$!
pass_disclaimer "$work/log"
press_go_do_it
first_repaired() { [ "$(label "$first")" = dvsd ]; }
until_true first_repaired || fail "the batch did not start"
# The close box, which openbox draws at the frame's top right corner.
xdotool mousemove $((X + WIDTH - 10)) $((Y - 10)) click 1
sleep 0.5
[ "$(label "$last")" = DVSD ] || fail "the batch ended before the close could be tried"
shown() { xdotool search --onlyvisible --name '^Vornak$' 2>/dev/null | grep -qx "$MAIN"; }
shown || fail "the window closed in the middle of the batch"
ended() { ! kill -0 "$app" 2>/dev/null; }
until_true ended || fail "the close given during the batch never came"
status=0
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || fail "the program ended with status $status: $(tail -c 300 "$work/log")"
[ "$(label "$last")" = dvsd ] || fail "the batch was cut short by the close"
echo "the close waited for the batch's end, then ended the program"
