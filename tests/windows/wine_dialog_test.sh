#!/usr/bin/env bash
# Vornak.exe under Wine in a real X window, driven as a user would: the
# disclaimer first, then the main dialog; the window menu by Alt+Space,
# Shift+F10, the Menu key and a right-click on the background, and its
# "About Vornak..." entry; a file typed into the real common file
# dialog and two named on the command line (one in Greek, beside its
# Latin look-alike), repaired by "Go do it!",
# their report lines in the progress log; a tooltip shows a row cut off
# at the list's edge; Esc ends the program.
set -euo pipefail
program=$1
wine_run=$2
# Run on a display of its own (tests/support/with_wine_display.sh).
work=$(mktemp -d) said=$(mktemp)
trap 'kill ${app:-} 2>/dev/null || true; rm -rf "$work" "$said"' EXIT
fail() {
  echo "FAIL: $*"
  # What Wine or the program said, if anything: a client that could not
  # reach its server says so here.
  [ ! -s "$said" ] || sed 's/^/  program: /' "$said" | tail -n 20
  import -window root "$PWD/vornak-wine-failure.png" 2>/dev/null || true
  exit 1
}

source "$(dirname "$0")/../support/x_windows.sh"
hidden() {
  xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
  ! visible | grep -qx "$1"
}
gone() { until_true hidden "$1"; }
# Mean brightness (1 = white) of the progress log's rows, from its place in
# the template (9, 102, 244 by 58 dialog units) and the dialog's size in
# pixels (318 by 206 units).
log_brightness() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local x=$((9 * WIDTH / 318 + 4)) y=$((102 * HEIGHT / 206 + 4))
  local w=$((244 * WIDTH / 318 - 8)) h=$((58 * HEIGHT / 206 - 8))
  import -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" -format '%[fx:mean]' info:
}

# Wider than the screen as a report line.
long=capture_from_the_camera_of_the_old_studio_recorded_on_a_winter_evening_tape_one_of_twelve_and_the_second_half_of_the_evening_with_the_band_playing_in_the_big_hall_until_late.avi
# A name outside the legacy code pages, beside the file a best-fitting
# conversion would turn it into.
alpha="Tape $(printf '\xce\xb1').avi" lookalike="Tape a.avi"
for clip in clip.avi named.avi "$long" "$alpha" "$lookalike"; do
  printf '%0112d' 0 > "$work/$clip"
  printf 'DVSD' >> "$work/$clip"
  printf '%0200d' 0 >> "$work/$clip"
done
label_of() { dd if="$work/$1" bs=1 skip=112 count=4 2>/dev/null; }
wait_for() { until_true "$@"; }
# The first visible window that was not among $1, waiting for it.
new_window() {
  local id=""
  first_new() { id=$(comm -13 <(echo "$1") <(visible) | head -n 1); [ -n "$id" ]; }
  until_true first_new "$1" && echo "$id"
  return 0
}
brighter_than() { awk -v b="$(log_brightness "$main")" -v t="$1" 'BEGIN { exit !(b > t) }'; }
darker_than() { awk -v b="$(log_brightness "$main")" -v t="$1" 'BEGIN { exit !(b < t) }'; }
focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
centre_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
centred_over() {
  local main_x main_y open_x open_y
  read -r main_x main_y < <(centre_of "$2")
  read -r open_x open_y < <(centre_of "$1")
  [ $(( (open_x - main_x) ** 2 + (open_y - main_y) ** 2 )) -le 100 ]
}

# The arguments reach Wine in UTF-8, whatever the Windows code page.
LC_ALL=C.UTF-8 "$wine_run" "$program" "Z:${work//\//\\}\\named.avi" "Z:${work//\//\\}\\$long" \
  "Z:${work//\//\\}\\$alpha" </dev/null >"$said" 2>&1 &
app=$!

disclaimer=$(window Vornak)
if [ -z "$disclaimer" ]; then
  app_runs || { wait "$app" && status=0 || status=$?; fail "no disclaimer: the program ended with status $status"; }
  fail "no disclaimer"
fi
# The shell and the file dialog (with the printing system behind it) are
# loaded when first needed, not at start.
loaded() { grep -qi "/$1\$" "/proc/$app/maps"; }
for dll in shell32.dll comdlg32.dll; do
  loaded $dll && fail "$dll is loaded at start"
done
[ "$(titled Vornak | wc -l)" -eq 1 ] || fail "the main dialog shows before the disclaimer is confirmed"
xdotool key --window "$disclaimer" Return
gone "$disclaimer" || fail "the disclaimer stays"
main=$(window Vornak)
[ -n "$main" ] && [ "$main" != "$disclaimer" ] || fail "no main dialog"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The template's 318 by 206 units, whatever the font's base units.
[ $((WIDTH * 206 * 100 / (HEIGHT * 318))) -ge 90 ] && [ $((WIDTH * 206 * 100 / (HEIGHT * 318))) -le 110 ] ||
  fail "main dialog ${WIDTH}x${HEIGHT} is not the template's shape"
wait_for brighter_than 0.999 || fail "the empty progress log is not painted white"
blank=$(log_brightness "$main")
loaded comdlg32.dll && fail "the file dialog's DLL is loaded before the file dialog"


# Alt+Space, Shift+F10, the Menu key and a right-click on the dialog's
# background open the window menu, whose last entry is the About box.
for opener in alt+space shift+F10 Menu right-click; do
  before=$(visible)
  if [ "$opener" = right-click ]; then
    # Below the buttons, right of the lists: the dialog's own background.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 300 * WIDTH / 318)) $((Y + 90 * HEIGHT / 206)) click 3
  else
    xdotool key "$opener"
  fi
  [ -n "$(new_window "$before")" ] || fail "$opener opens no window menu"
  xdotool key Up Return
  about=$(window "About Vornak")
  [ -n "$about" ] || fail "the last entry of the menu $opener opens is no About box"
  xdotool key Return
  gone "$about" || fail "OK leaves the About box open"
done

xdotool key Return   # the default button: "Select AVI's"
open=$(window Open)
[ -n "$open" ] || fail "Select AVI's opens no file dialog"
loaded comdlg32.dll || fail "the file dialog shows without comdlg32.dll mapped: is this the program's process?"
wait_for centred_over "$open" "$main" ||
  fail "the file dialog's centre ($(centre_of "$open")) is not the main dialog's ($(centre_of "$main"))"
xdotool type --delay 20 "Z:${work//\//\\}\\clip.avi"
xdotool key Return
gone "$open" || fail "the file dialog stays"
# The keys go to the main dialog once it has the focus back.
X_WAIT=10 until_true focused_on "$main" || true  # the keys below say if not
xdotool key Tab space  # from "Select AVI's" to "Go do it!"
both_repaired() { [ "$(label_of clip.avi)$(label_of named.avi)" = dvsddvsd ]; }
until_true both_repaired || true  # each is named below
[ "$(label_of clip.avi)" = dvsd ] || fail "the file chosen in the file dialog was not repaired"
[ "$(label_of named.avi)" = dvsd ] || fail "the file named on the command line was not repaired"
[ "$(label_of "$alpha")" = dvsd ] || fail "the Greek name on the command line was not repaired"
[ "$(label_of "$lookalike")" = DVSD ] || fail "a look-alike of the Greek name was repaired instead"
wait_for darker_than "$(awk -v b="$blank" 'BEGIN { print b - 0.001 }')" ||
  fail "no report line in the progress log (brightness $blank, then $(log_brightness "$main"))"

# The long name's report line (the first: 'c' before 'l' and 'n') is cut
# off at the progress log's edge (9, 102, 244 by 58 units); hovering over
# it shows it whole.
before=$(visible)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 120 * WIDTH / 318)) $((Y + 106 * HEIGHT / 206))
tip=$(new_window "$before")
[ -n "$tip" ] || fail "no tooltip over the row cut off at the list's edge"
eval "$(xdotool getwindowgeometry --shell "$tip")"
[ "$WIDTH" -gt $((244 * 3 / 2)) ] || fail "the tooltip is only $WIDTH pixels wide"
# Wrapped, and inside the screen (1024 pixels wide).
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] || fail "the tooltip ($X + $WIDTH) runs off the screen"
[ "$HEIGHT" -gt 26 ] || fail "the tooltip is one line of $HEIGHT pixels"

xdotool key --window "$main" Escape
ended() { ! kill -0 "$app" 2>/dev/null; }
until_true ended || fail "Esc did not end the program"
app=""
echo "disclaimer, main dialog, About box, file dialog, repair and Esc all work under Wine"
