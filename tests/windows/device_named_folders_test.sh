#!/usr/bin/env bash
# vornak-repair.exe -r over a tree whose folders bear the names Windows gives
# devices (com1, lpt1, aux, nul, con, prn): every capture is found, and no
# device is ever opened, going down or back up. The same for files with
# such names that a pattern lists (CON.avi, COM1.avi...): each is repaired,
# while COM1.avi typed is refused. Wine's server does the opens, so it is
# the one traced.
#   tests/windows/device_named_folders_test.sh WINE_RUN PROGRAM
set -euo pipefail
wine_run=$1 program=$2
here=$(cd "$(dirname "$wine_run")" && pwd)
source "$here/wine-programs.sh"
work=$(mktemp -d)
trap 'kill ${tracer:-} 2>/dev/null || true; wait ${tracer:-} 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

devices=(aux com1 con lpt1 nul prn)
for device in "${devices[@]}"; do
  mkdir -p "$work/tree/$device/inner"
  printf '%0112dDVSD%0484d' 0 0 >"$work/tree/$device/inner/clip.avi"
done
printf '%0112dDVSD%0484d' 0 0 >"$work/tree/zz.avi"  # reached after going back up
tree="Z:${work//\//\\}\\tree"
# Files a pattern lists, with names that typed would be devices': listed,
# each is only a name in its folder. In the order the listing is sorted.
listed=(COM1.avi CON.avi a.avi 'conin$.avi' 'lpt9 .avi')
mkdir -p "$work/listed"
for name in "${listed[@]}"; do printf '%0112dDVSD%0484d' 0 0 >"$work/listed/$name"; done
named="Z:${work//\//\\}\\listed"

# The prefix's server runs from here on, to the end of the test: a window
# test before this one may have left none, and one started by a program
# alone lingers a moment only.
"${wineserver[@]}" -p </dev/null >/dev/null 2>&1 || true
"$wine_run" "$program" --version >/dev/null
source "$(dirname "$0")/../../scripts/wine/wine-processes.sh"
server=$(wine_processes "$WINEPREFIX" 'wineserver*' | head -n 1)
[ -n "$server" ] || fail "no Wine server runs for $WINEPREFIX"
strace -f -e trace=openat,open -o "$work/opens" -p "$server" 2>"$work/strace.err" &
tracer=$!
for _ in $(seq 100); do grep -q attached "$work/strace.err" && break; sleep 0.1; done
grep -q attached "$work/strace.err" || fail "strace did not attach to the server: $(cat "$work/strace.err")"

printed=$("$wine_run" "$program" --check -r "$tree") || fail "exit status $?: $printed"
repaired=$("$wine_run" "$program" "$named\\*.avi") || fail "a pattern: exit status $?: $repaired"
typed=$("$wine_run" "$program" "$named\\COM1.avi" 2>&1) && fail "COM1.avi typed was opened: $typed"
# The trace ends with the server, should one that lingered only a moment
# have gone meanwhile; what it caught is judged below.
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
tracer=""

expected=""
for device in "${devices[@]}"; do expected+="Would update 1 DVSD->dvsd in $tree\\$device\\inner\\clip.avi"$'\n'; done
expected+="Would update 1 DVSD->dvsd in $tree\\zz.avi"
[ "$printed" = "$expected" ] || fail "printed:"$'\n'"$printed"
expected=""
for name in "${listed[@]}"; do expected+="Updated 1 DVSD->dvsd in $named\\$name"$'\n'; done
[ "$repaired" = "${expected%$'\n'}" ] || fail "the pattern repaired:"$'\n'"$repaired"
for name in "${listed[@]}"; do
  [ "$(dd if="$work/listed/$name" bs=1 skip=112 count=4 2>/dev/null)" = dvsd ] ||
    fail "$name listed was not repaired"
done
[ "$typed" = "vornak-repair: $named\\COM1.avi: not a regular file" ] || fail "COM1.avi typed: $typed"
grep -q 'tree/zz.avi' "$work/opens" || fail "the trace shows none of the tree's files opened"
if grep -E "dosdevices/($(IFS='|'; echo "${devices[*]}"))\"" "$work/opens"; then
  fail "a device was opened"
fi
echo "every capture found, every listed file repaired, no device opened"
