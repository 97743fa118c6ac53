#!/usr/bin/env bash
# Vornak in a real X window: the disclaimer comes up first, then the main
# dialog, whose window class is the one the desktop entry names, so a
# taskbar groups it under Vornak; Esc ends the program.
set -euo pipefail
program=$1
desktop_entry=$2
# Xvfb picks a free display itself and tells its number.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap '{ [ -z "${app:-}" ] || kill $app 2>/dev/null || true; }; kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"
reachable=no
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && { reachable=yes; break; }; sleep 0.1; done
[ "$reachable" = yes ] || { echo "display $DISPLAY cannot be reached"; exit 1; }

work=$(mktemp -d)
(cd "$work" && exec "$program" 2>"$work/err") &
app=$!

source "$(dirname "$0")/../support/x_windows.sh"
disclaimer=$(window vornak)  # the message box carries the executable's name
[ -n "$disclaimer" ] || { echo "no disclaimer box on $DISPLAY: $(cat "$work/err")"; exit 1; }
[ -z "$(titled Vornak)" ] || { echo "the main dialog showed before the disclaimer was confirmed"; exit 1; }
xdotool windowfocus --sync "$disclaimer" key Return

main=$(window Vornak)
[ -n "$main" ] || { echo "no main dialog after the disclaimer"; exit 1; }
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  { echo "window class '$wm_class', desktop entry '$startup_class'"; exit 1; }
xdotool windowfocus --sync "$main" key Escape

for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "Esc did not end the program"; exit 1; fi
wait $app
rm -rf "$work"
echo "started, showed the disclaimer and the main dialog, ended on Esc"
