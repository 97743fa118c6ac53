#!/usr/bin/env bash
# Vornak in a real X window under a window manager (openbox), on a desktop
# whose font is set through GTK's settings (Qt's GTK platform theme reads
# them, as on GNOME and Xfce): with a 16-point desktop font the main dialog
# is laid out 16/9 as large as with a 9-point one, so its text grows with
# the desktop's and nothing is cut off. The disclaimer, a plain message
# box, shows that the desktop font took effect at all.
# The desktop's theme plugin (GTK) keeps what it allocates till exit, which
# a sanitizer build's leak checker would count against the program.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source "$(dirname "$0")/../support/real_x_test.sh"
program=$PROGRAM work=$WORK
fail() { echo "FAIL: $*"; exit 1; }

# Sets DISCLAIMER_WIDTH and MAIN_WIDTH for a desktop font of $1 points.
sizes_at() {
  mkdir -p "$work/$1/gtk-3.0"
  printf '[Settings]\ngtk-font-name=DejaVu Sans %s\n' "$1" >"$work/$1/gtk-3.0/settings.ini"
  QT_QPA_PLATFORMTHEME=gtk3 XDG_CONFIG_HOME="$work/$1" "$program" >"$work/log" 2>&1 &
  app=$!
  local disclaimer main
  disclaimer=$(window vornak)
  [ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
  geometry_of "$disclaimer"
  DISCLAIMER_WIDTH=$WIDTH
  xdotool windowfocus --sync "$disclaimer" key Return
  main=$(window Vornak)
  [ -n "$main" ] || fail "no main dialog"
  geometry_of "$main"
  MAIN_WIDTH=$WIDTH MAIN_HEIGHT=$HEIGHT
  xdotool windowfocus --sync "$main" key Escape
  wait $app || fail "the program ended with status $?"
  app=""
}

sizes_at 9
small_disclaimer=$DISCLAIMER_WIDTH small_main=$MAIN_WIDTH small_height=$MAIN_HEIGHT
sizes_at 16
# Hundredths of the size at 9 points.
ratio() { echo $(($1 * 100 / $2)); }
[ "$(ratio "$DISCLAIMER_WIDTH" "$small_disclaimer")" -ge 140 ] ||
  fail "the desktop font did not take effect: disclaimer $small_disclaimer then $DISCLAIMER_WIDTH wide"
for pair in "$MAIN_WIDTH $small_main width" "$MAIN_HEIGHT $small_height height"; do
  read -r large small what <<<"$pair"
  r=$(ratio "$large" "$small")
  # 16/9 is 178; fonts come in whole pixels, so allow some rounding.
  [ "$r" -ge 165 ] && [ "$r" -le 190 ] ||
    fail "main dialog $what $small at 9 points, $large at 16 points: $r/100, not 16/9"
done
echo "the main dialog grew from ${small_main}x$small_height to ${MAIN_WIDTH}x$MAIN_HEIGHT with the desktop font"
