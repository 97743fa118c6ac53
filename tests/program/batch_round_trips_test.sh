#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox): "Go do it!"
# waits on the X server for nothing per file. The batch selects a row per
# file; a list that scrolled to each at once would ask the server where the
# pointer is after every scroll (Qt does, for hover), a round trip that an
# X link with some latency (ssh -X, a remote desktop) makes cost up to a
# millisecond a file. The replies the program reads (recvmsg on its X
# connection, traced by strace) are counted over batches of 200 and of
# 3200 files: the 3000 more may cost at most 0.05 a file.
# A sanitizer build's leak checker cannot run under strace.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; exit 1; }

# Sets REPLIES to the replies read over a whole run whose batch takes $1 files.
replies_over() {
  make_clips "$work/clips$1" "$1"
  strace -f -qq -e trace=recvmsg -o "$work/trace$1" "$program" "$work/clips$1" >"$work/log" 2>&1 &
  app=$!
  pass_disclaimer "$work/log"
  press_go_do_it
  local last
  last=$work/clips$1/clip$1.avi
  repaired() { [ "$(label "$last")" = dvsd ]; }
  until_true repaired || fail "the batch of $1 files did not reach its last within ${X_WAIT:-90} s"
  end_by_escape "$work/log"
  REPLIES=$(grep -c 'recvmsg(' "$work/trace$1" || true)
  [ "$REPLIES" -gt 0 ] || fail "strace saw no reply read from the X server"
}

replies_over 200
small=$REPLIES
replies_over 3200
large=$REPLIES
# Replies a file, over the 3000 files more.
per_file=$(awk -v d=$((large - small)) 'BEGIN { printf "%.3f", d / 3000 }')
awk -v p="$per_file" 'BEGIN { exit !(p <= 0.05) }' ||
  fail "$small replies over 200 files, $large over 3200: $per_file a file, more than 0.05"
echo "$small replies over 200 files, $large over 3200: $per_file a file"
