#!/usr/bin/env bash
# Vornak natively on a Wayland desktop that leaves the title bar to the
# program (sway told to, as GNOME's and weston do): the disclaimer's and the
# main dialog's captions offer the close box their templates ask for, and
# neither minimise nor maximise, which Qt's own title bar would draw
# between the title and the close box.
WL_CONFIG='for_window [app_id="vornak"] border csd'
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; cp "$work"/*.png "$PWD" 2>/dev/null || true; exit 1; }

# How far the region of picture $1 that is $2 by $3 pixels at $4, $5
# strays from having one colour in each row (0 to 1): a caption's plain
# gradient gives 0, a button's glyph much more.
row_spread() {
  convert "$1" -crop "$2x$3+$4+$5" +repage \( +clone -scale "1x$3!" -scale "$2x$3!" \) \
    -compose difference -composite -colorspace gray -format '%[fx:maxima]' info:
}

# The caption of window $1 (titled $2): the 72 pixels left of where a
# close box stands are plain; the close box itself is there.
check_caption() {
  wl_shot "$1" "$work/$2.png"
  local width spread
  width=$(identify -format %w "$work/$2.png")
  spread=$(row_spread "$work/$2.png" 72 16 $((width - 100)) 4)
  awk -v s="$spread" 'BEGIN { exit !(s < 0.1) }' ||
    fail "$2: buttons beside the close box in its caption (rows spread by $spread)"
  spread=$(row_spread "$work/$2.png" 20 16 $((width - 24)) 4)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.3) }' || fail "$2: no close box in its caption"
}

"$program" >"$work/log" 2>&1 &
app=$!
disclaimer=$(wl_window vornak)
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
check_caption "$disclaimer" disclaimer
wl_keys "$disclaimer" -k Return
main=$(wl_window Vornak)
[ -n "$main" ] || fail "no main dialog: $(cat "$work/log")"
check_caption "$main" main-dialog
wl_end_by_escape "$main" "$work/log"
echo "the disclaimer's and the main dialog's own captions offer the close box alone"
