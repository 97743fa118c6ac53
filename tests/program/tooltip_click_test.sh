#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox): the tooltip of
# a queue row cut off at the list's edge, wrapped over several lines, lies
# over "Go do it!"; the first click there still reaches the button, which
# repairs the queue. A tip must never take a click meant for a control.
set -euo pipefail
program=$1
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill ${app:-} ${wm:-} $xvfb 2>/dev/null || true; rm -rf "$number" "$work"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$number")"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
# Once it manages windows: a window mapped before would be left unmanaged.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
fail() { echo "FAIL: $*"; import -window root "$work/../vornak-tooltip-failure.png" 2>/dev/null || true; exit 1; }

# A name far wider than the list, so its tip wraps over several lines.
name="capture_$(printf 'of_the_long_evening_%.0s' $(seq 12)).avi"
clip="$work/$name"
printf '%0112dDVSD%0200d' 0 0 >"$clip"
label() { dd if="$clip" bs=1 skip=112 count=4 2>/dev/null; }
"$program" "$clip" >"$work/log" 2>&1 &
app=$!

source "$(dirname "$0")/../support/x_windows.sh"
# X, Y, WIDTH and HEIGHT of a window's own area on the screen, whatever
# frame the window manager puts round it.
geometry_of() {
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}
disclaimer=$(window vornak)
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
xdotool windowfocus --sync "$disclaimer" key Return
main=$(window Vornak)
[ -n "$main" ] || fail "no main dialog"
sleep 0.5
# The dialog's client area on the screen, inside the window manager's frame.
geometry_of "$main"
unit_x() { echo $((X + $1 * WIDTH / 318)); }
unit_y() { echo $((Y + $1 * HEIGHT / 206)); }
go_x=$(unit_x 286) go_y=$(unit_y 37)

# Hover the queue's only row until its tip shows.
before=$(xdotool search --onlyvisible --class . 2>/dev/null | sort)
xdotool mousemove "$(unit_x 30)" "$(unit_y 17)"
sleep 0.2
xdotool mousemove "$(unit_x 32)" "$(unit_y 18)"
tip=""
for _ in $(seq 60); do
  tip=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class . 2>/dev/null | sort) | head -n 1)
  [ -n "$tip" ] && break
  sleep 0.1
done
[ -n "$tip" ] || fail "no tooltip over the cut-off row"
geometry_of "$tip"
[ "$go_x" -ge "$X" ] && [ "$go_x" -lt $((X + WIDTH)) ] && [ "$go_y" -ge "$Y" ] && [ "$go_y" -lt $((Y + HEIGHT)) ] ||
  fail "the tip ($X,$Y ${WIDTH}x$HEIGHT) does not lie over \"Go do it!\" ($go_x,$go_y): the test shows nothing"

xdotool mousemove "$go_x" "$go_y" click 1
for _ in $(seq 50); do [ "$(label)" = dvsd ] && break; sleep 0.1; done
[ "$(label)" = dvsd ] || fail "the first click on \"Go do it!\" under the tip did not reach the button"
echo "the click under the tooltip reached \"Go do it!\""
