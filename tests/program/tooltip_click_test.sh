#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox): the tooltip of
# a queue row cut off at the list's edge, wrapped over several lines, lies
# over "Go do it!"; the first click there still reaches the button, which
# repairs the queue. A tip must never take a click meant for a control.
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; import -window root "$PWD/vornak-tooltip-failure.png" 2>/dev/null || true; exit 1; }

# A name far wider than the list, so its tip wraps over several lines.
name="capture_$(printf 'of_the_long_evening_%.0s' $(seq 12)).avi"
clip="$work/$name"
printf '%0112dDVSD%0200d' 0 0 >"$clip"
label() { dd if="$clip" bs=1 skip=112 count=4 2>/dev/null; }
"$program" "$clip" >"$work/log" 2>&1 &
app=$!

pass_disclaimer "$work/log"
sleep 0.5
# The dialog's client area on the screen, inside the window manager's frame.
geometry_of "$MAIN"
unit_x() { echo $((X + $1 * WIDTH / 318)); }
unit_y() { echo $((Y + $1 * HEIGHT / 206)); }
go_x=$(unit_x 286) go_y=$(unit_y 37)

# Hover the queue's only row until its tip shows.
before=$(visible)
xdotool mousemove "$(unit_x 30)" "$(unit_y 17)"
sleep 0.2
xdotool mousemove "$(unit_x 32)" "$(unit_y 18)"
tip=""
for _ in $(seq 60); do
  tip=$(comm -13 <(echo "$before") <(visible) | head -n 1)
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
