#!/usr/bin/env bash
# Vornak natively on a Wayland desktop (sway) at an output scale of 2: the
# main dialog's icon is drawn from the icon resource's 64-pixel image, pixel
# for pixel, not from the 32-pixel one scaled up (soft at its edges).
WL_SCALE=2
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK icon_file=$2
fail() { echo "FAIL: $*"; cp "$work"/*.png "$PWD" 2>/dev/null || true; exit 1; }

"$program" >"$work/log" 2>&1 &
app=$!
wl_pass_disclaimer "$work/log"
main=$MAIN
wl_shot "$main" "$work/main.png"
wl_end_by_escape "$main" "$work/log"

# The icon control's place in the template (274, 118 of 318 by 206 dialog
# units), with a margin, in the picture's pixels: twice the logical ones.
size=$(identify -format '%w %h' "$work/main.png")
read -r width height <<<"$size"
[ "$width" = $((2 * WIDTH)) ] || fail "a picture of the dialog at scale 2 is $size pixels, its window ${WIDTH}x$HEIGHT"
x=$(((274 - 6) * width / 318)) y=$(((118 - 6) * height / 206))
convert "$work/main.png" -crop "$((33 * width / 318))x$((32 * height / 206))+$x+$y" +repage "$work/around-icon.png"
background=$(convert "$work/around-icon.png" -format '%[pixel:p{0,0}]' info:)
image=$(identify -format '%p %w\n' "$icon_file" | awk '$2 == 64 { print $1 }')
[ -n "$image" ] || fail "$icon_file holds no 64-pixel image"
convert "$icon_file[$image]" -background "$background" -flatten "$work/image64.png"
match=$(compare -metric RMSE -subimage-search "$work/around-icon.png" "$work/image64.png" null: 2>&1 || true)
difference=$(sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' <<<"$match")
[ -n "$difference" ] || fail "the icon could not be compared: $match"
awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' ||
  fail "the icon drawn differs from the 64-pixel image by $difference (RMSE, 0 to 1)"
echo "at scale 2 the main dialog's icon is the 64-pixel image ($match)"
