#!/usr/bin/env bash
# Vornak natively on a Wayland desktop (sway) at an output scale of 2: the
# main dialog's icon is drawn from the icon resource's 64-pixel image, pixel
# for pixel, not from the 32-pixel one scaled up (soft at its edges). With
# WL_SCALE_LATER, the program starts at scale 1 and the output turns to 2
# while it runs: the icon is drawn anew from the 64-pixel image.
WL_SCALE=${WL_SCALE_LATER:+1}
WL_SCALE=${WL_SCALE:-2}
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK icon_file=$2
fail() { echo "FAIL: $*"; cp "$work"/*.png "$PWD" 2>/dev/null || true; exit 1; }

image=$(identify -format '%p %w\n' "$icon_file" | awk '$2 == 64 { print $1 }')
[ -n "$image" ] || fail "$icon_file holds no 64-pixel image"

# Whether a picture of window $1 at scale 2 shows, where the template puts
# the icon control (274, 118 of 318 by 206 dialog units, with a margin),
# the 64-pixel image pixel for pixel; `match` says how near it came.
icon_is_sharp() {
  local size width height x y background difference
  wl_shot "$1" "$work/main.png"
  size=$(identify -format '%w %h' "$work/main.png")
  read -r width height <<<"$size"
  match="a picture of the dialog of $size pixels, its window ${WIDTH}x$HEIGHT"
  [ "$width" = $((2 * WIDTH)) ] || return 1
  x=$(((274 - 6) * width / 318)) y=$(((118 - 6) * height / 206))
  convert "$work/main.png" -crop "$((33 * width / 318))x$((32 * height / 206))+$x+$y" +repage \
    "$work/around-icon.png"
  background=$(convert "$work/around-icon.png" -format '%[pixel:p{0,0}]' info:)
  convert "$icon_file[$image]" -background "$background" -flatten "$work/image64.png"
  match=$(compare -metric RMSE -subimage-search "$work/around-icon.png" "$work/image64.png" \
            null: 2>&1 || true)
  difference=$(sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' <<<"$match")
  [ -n "$difference" ] && awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'
}

"$program" >"$work/log" 2>&1 &
app=$!
wl_pass_disclaimer "$work/log"
main=$MAIN
# A scale changed while the program runs: each frame after it is looked at
# until the bound, so a dialog still on its way to the new scale does not
# fail, and one whose icon stays soft does.
# The output keeps its logical size, as a monitor set to 200% does.
[ -z "${WL_SCALE_LATER:-}" ] || swaymsg output HEADLESS-1 resolution 2048x1400 scale 2 >/dev/null
until_true icon_is_sharp "$main" ||
  fail "the icon drawn is not the 64-pixel image at scale 2 (RMSE, 0 to 1): $match"
wl_end_by_escape "$main" "$work/log"
echo "at scale 2 the main dialog's icon is the 64-pixel image ($match)"
