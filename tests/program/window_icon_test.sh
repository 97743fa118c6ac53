#!/usr/bin/env bash
# Vornak in a real X window at a screen scale of 2: the dialogs hand the
# desktop the images of the program's icon up to 128 pixels, so a taskbar,
# a switcher and a title bar each take the one that suits them, never the
# 32-pixel one scaled up.
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; exit 1; }

# The sizes of the images a window offers, as "WxH" lines.
icon_sizes() { xprop -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -d 'Icon() ' | sort -un; }

QT_SCALE_FACTOR=2 "$program" >"$work/log" 2>&1 &
app=$!
disclaimer=$(window vornak)
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
xdotool windowfocus --sync "$disclaimer" key Return
main=$(window Vornak)
[ -n "$main" ] || fail "no main dialog: $(cat "$work/log")"
sizes=$(icon_sizes "$main")
for size in 32x32 64x64 128x128; do
  grep -qx "$size" <<<"$sizes" || fail "the main dialog offers no ${size} icon; it offers: $(echo $sizes)"
done
xdotool windowfocus --sync "$main" key Escape
wait $app || fail "the program ended with status $?"
app=""
echo "the main dialog offers its icon at $(echo $sizes)"
