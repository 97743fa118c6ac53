#!/usr/bin/env bash
# vornak-repair.exe -r over a drive Windows reports as a network one (a
# mapped share) repairs files side by side unasked: it starts its eight
# workers there, and none over a local drive; every file is repaired
# either way. Wine's drive types come from its registry, read when its
# server starts, so the test makes a prefix of its own, with drive N: of
# type "network" over a local folder. Threads are counted by strace, against
# a run told -j 1: Wine starts some of its own, a varying few, so the test
# asks for most of the eight more over the network drive and for hardly
# any more over the local one.
#   tests/windows/network_drive_jobs_test.sh WINE_RUN PROGRAM
set -euo pipefail
wine_run=$1 program=$2
work=$(mktemp -d)
export VORNAK_WINEPREFIX=$work/prefix
here=$(cd "$(dirname "$wine_run")" && pwd)
source "$here/wine-programs.sh"
trap '"${wineserver[@]}" -k 2>/dev/null || true; "${wineserver[@]}" -w 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$wine_run" cmd /c ver >/dev/null 2>&1 || fail "Wine could not make the prefix $WINEPREFIX"
ln -sfn "$work/tapes" "$WINEPREFIX/dosdevices/n:"
"$wine_run" reg add 'HKLM\Software\Wine\Drives' /v 'n:' /d network /f >/dev/null 2>&1 ||
  fail "the drive type could not be set"
"${wineserver[@]}" -k
"${wineserver[@]}" -w
# The server and its services start afresh here, with the drive's type, and
# stay: their threads are none of the runs'.
"${wineserver[@]}" -p </dev/null >/dev/null 2>&1
"$wine_run" cmd /c ver >/dev/null 2>&1 || fail "Wine did not start again in $WINEPREFIX"

make_tapes() {
  rm -rf "$work/tapes"
  for folder in 1 2 3; do
    mkdir -p "$work/tapes/$folder"
    for clip in $(seq -w 1 10); do
      printf '%0112dDVSD%0200d' 0 0 >"$work/tapes/$folder/clip$clip.avi"
    done
  done
}
# The threads the run of the arguments starts, all its processes counted.
threads() {
  make_tapes
  local printed
  printed=$(strace -f -qq -o "$work/trace" -e trace=clone,clone3 "$wine_run" "$program" "$@") ||
    fail "$* ended with status $?"
  [ "$(grep -c '^Updated' <<<"$printed")" = 30 ] || fail "$* repaired $(grep -c '^Updated' <<<"$printed") of 30"
  grep -c clone "$work/trace" || true
}
local_drive="Z:${work//\//\\}\\tapes"
alone=$(threads -j 1 -r 'N:\')
network=$(threads -r 'N:\')
local=$(threads -r "$local_drive")
[ $((network - alone)) -ge 6 ] ||
  fail "over the network drive $((network - alone)) threads more than one at a time, not about 8"
[ $((local - alone)) -le 2 ] ||
  fail "over the local drive $((local - alone)) threads more than one at a time"
echo "threads started: $alone one at a time, $network over the network drive, $local over a local one"
