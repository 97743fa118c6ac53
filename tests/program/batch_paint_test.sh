#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox), during a long
# batch: every frame shows the progress report's lines as they come and one
# highlighted row in the queue. Each file's label write is held 2 ms by
# strace, so the batch lasts long enough to be looked at.
set -euo pipefail
program=$1
work=$(mktemp -d)
source "$(dirname "$0")/../support/x_desktop.sh"
source "$(dirname "$0")/../support/x_windows.sh"
trap 'kill ${app:-} 2>/dev/null || true; x_desktop_stop; rm -rf "$work"' EXIT
x_desktop_start
fail() { echo "FAIL: $*"; cp "$work"/frame*.png "$work/.." 2>/dev/null || true; exit 1; }

files=3000
mkdir "$work/clips"
for i in $(seq -w 1 $files); do printf '%0112dDVSD%0200d' 0 0 >"$work/clips/clip$i.avi"; done
last="$work/clips/clip$files.avi"
label() { dd if="$1" bs=1 skip=112 count=4 2>/dev/null; }

strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000 \
  "$program" "$work/clips" >"$work/log" 2>&1 &
app=$!
disclaimer=$(window vornak)
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
xdotool windowfocus --sync "$disclaimer" key Return
main=$(window Vornak)
[ -n "$main" ] || fail "no main dialog"
sleep 0.5
geometry_of "$main"
# Dialog units to the screen: the dialog is 318 by 206 units.
ux() { echo $((X + $1 * WIDTH / 318)); }
uy() { echo $((Y + $1 * HEIGHT / 206)); }
# A list's inside, clear of its frame and scroll bar, as a crop geometry.
inside() { echo "$(($(ux $3) - $(ux $1)))x$(($(uy $4) - $(uy $2)))+$(ux $1)+$(uy $2)"; }
queue=$(inside 12 15 240 82)
report=$(inside 11 103 240 159)

# The fraction of a list's pixels that are not background: 0 for an empty one.
ink() { convert "$1" -crop "$2" -colorspace Gray -threshold 60% -format '%[fx:1-mean]' info:; }
# The number of separate bands of highlighted (blue) pixel rows.
highlighted_rows() {
  convert "$1" -crop "$2" +repage -resize "1x$(cut -dx -f2 <<<"${2%%+*}")!" txt:- |
    awk -F'[(),]' 'NR > 1 { blue = ($5 - $3 > 60); if (blue && !was) n++; was = blue } END { print n + 0 }'
}

xdotool mousemove "$(ux 286)" "$(uy 37)" click 1
seen=0
for frame in 1 2 3 4 5 6; do
  sleep 0.8
  import -window root "$work/frame$frame.png"
  # Only frames taken while the batch still ran count.
  [ "$(label "$last")" = DVSD ] || break
  seen=$((seen + 1))
  [ "$(awk -v ink="$(ink "$work/frame$frame.png" "$report")" 'BEGIN { print (ink > 0.01) }')" = 1 ] ||
    fail "frame $frame: the progress report is blank during the batch"
  rows=$(highlighted_rows "$work/frame$frame.png" "$queue")
  [ "$rows" = 1 ] || fail "frame $frame: $rows highlighted rows in the queue"
done
[ "$seen" -ge 2 ] || fail "the batch ended before two frames could be taken ($seen)"
for _ in $(seq 200); do [ "$(label "$last")" = dvsd ] && break; sleep 0.1; done
[ "$(label "$last")" = dvsd ] || fail "the batch did not reach the last file"
xdotool windowfocus --sync "$main" key Escape
status=0
wait $app || status=$?
app=""
[ $status = 0 ] || fail "the program ended with status $status: $(tail -c 300 "$work/log")"
echo "$seen frames during the batch: report lines shown, one highlighted row"
