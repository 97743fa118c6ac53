#!/usr/bin/env bash
# The Vista-style "Select AVI's" dialog under Wine, with openbox: a row of
# its file list clicked, then Shift+End, then Esc and a click on Cancel.
# Wine 8's own dialog stops answering there (it no longer repaints and
# takes neither), as a plain Win32 program showing the same dialog shows
# (plain_open_dialog.exe). Vornak's dialog must answer exactly as that plain
# one does: it adds no fault of its own, and it closes once Wine's does.
set -euo pipefail
vornak=$1 plain=$2 wine_run=$3
work=$(mktemp -d)
trap 'kill ${app:-} 2>/dev/null || true; x_desktop_stop; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/x_desktop.sh"
source "$(dirname "$0")/../support/x_windows.sh"
fail() { echo "FAIL: $*"; import -window root "$PWD/open-dialog.png" 2>/dev/null || true; exit 1; }
x_window_manager_start
mkdir "$work/clips"
for i in $(seq 100 499); do printf '%0112dDVSD%0200d' 0 0 >"$work/clips/clip$i.avi"; done

# Opens the dialog of the program started as $app, goes to the clips, and
# tries the keys; prints "closed", "stuck" or what went wrong.
#
# The pauses between the keys are fixed, not waits: Wine's open dialog
# shows nothing on the X side when it is ready for the next key (the folder
# typed is listed, the row is selected, the selection is extended), and a
# test that stops answering is the very behaviour looked at, so no change
# on screen can be waited for. A fault is still caught either way: the
# plain program and Vornak get the same keys after the same pauses, and
# the test fails if their dialogs do not end the same ("closed" or
# "stuck"), or if the plain one does neither.
try_dialog() {
  [ -n "$(window Open)" ] || { echo "no open dialog"; return; }
  sleep 2
  xdotool type --delay 20 "Z:${work//\//\\}\\clips"
  xdotool key Return
  sleep 3
  # Looked up again: as the window manager takes a window, Wine may give
  # it another X window.
  geometry_of "$(titled Open | head -n 1)" 2>/dev/null || { echo "no geometry"; return; }
  # The first row of the file list, and Cancel, in the dialog's own layout.
  xdotool mousemove $((X + 194)) $((Y + 48)) click 1
  sleep 1
  xdotool key shift+End
  sleep 2
  xdotool key Escape
  gone() { [ -z "$(titled Open)" ]; }
  X_WAIT=10 until_true gone ||
    { xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 16)) click 1; X_WAIT=10 until_true gone; } ||
    true
  if gone; then echo closed; else echo stuck; fi
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  # Whatever is left of the program in the prefix goes with it.
  "$(dirname "$0")/../../scripts/wine/wine-server.sh" stop
}

"$wine_run" "$plain" </dev/null >/dev/null 2>&1 &
app=$!
plain_answer=$(try_dialog "the plain program")

"$wine_run" "$vornak" </dev/null >/dev/null 2>&1 &
app=$!
disclaimer=$(window Vornak)
[ -n "$disclaimer" ] || fail "no disclaimer"
sleep 1
xdotool key Return
main_dialog() { main=$(titled Vornak | head -n 1); [ -n "$main" ]; }
until_true main_dialog || fail "no main dialog"
sleep 1
geometry_of "$main"
xdotool mousemove $((X + 286 * WIDTH / 318)) $((Y + 20 * HEIGHT / 206)) click 1
vornak_answer=$(try_dialog "Vornak")

case $plain_answer in closed|stuck) ;; *) fail "the plain program: $plain_answer" ;; esac
[ "$vornak_answer" = "$plain_answer" ] ||
  fail "after a click and Shift+End the plain program's dialog $plain_answer, Vornak's $vornak_answer"
echo "after a click and Shift+End, Wine's own open dialog $plain_answer, and Vornak's the same"
