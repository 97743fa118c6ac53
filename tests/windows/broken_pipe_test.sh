#!/usr/bin/env bash
# vornak-repair.exe writing to a Linux pipe whose reader has gone, as in
# `vornak-repair.exe -r tapes | head -n 1`: Wine answers the write with
# ERROR_PIPE_NOT_CONNECTED, which is a broken pipe like any other.
#   tests/windows/broken_pipe_test.sh WINE_RUN PROGRAM
set -euo pipefail
wine_run=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1000 1199); do
  printf '%0112dDVSD%0480d' 0 0 >"$work/clip-$i.avi"
done
# The reader takes one line and goes; the program meets the closed pipe
# at one of the lines after it.
status=0
"$wine_run" "$program" -r "$work" 2>"$work/err" </dev/null | head -n 1 >"$work/first" || status=$?
[ -s "$work/first" ] || { echo "FAIL: no line was read"; cat "$work/err"; exit 1; }
err=$(tr -d '\r' <"$work/err")
[ "$err" = "vornak-repair: write error: Broken pipe" ] ||
  { echo "FAIL: standard error said: $err"; exit 1; }
echo "a reader gone is a broken pipe"
