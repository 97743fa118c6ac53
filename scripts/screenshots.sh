#!/usr/bin/env bash
# Starts Vornak in a real X window under Xvfb and saves screenshots of the
# disclaimer, the main dialog, the file-open dialog and the About box to
# screenshots/. With --readme it also replaces the README's picture of the
# main dialog, docs/main-dialog.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

# Xvfb picks a free display itself and tells its number.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${app:-} $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$number")"
sleep 1

mkdir -p screenshots
shot() { sleep 1.5; import -window root "screenshots/$1.png"; echo "screenshots/$1.png"; }

work=$(mktemp -d)
cp /dev/null "$work/tape-1.avi"
cp /dev/null "$work/TAPE-2.AVI"
(cd "$work" && exec "$OLDPWD/build/default/ui/vornak") &
app=$!

shot 1-disclaimer
xdotool key Return
shot 2-main-dialog
[ "${1:-}" = --readme ] && cp screenshots/2-main-dialog.png docs/main-dialog.png
xdotool key Return          # the default button: "Select AVI's"
shot 3-file-dialog         # it opens in the working directory
# Cancel sits in the file dialog's bottom right-hand corner.
eval "$(xdotool search --onlyvisible --name '^Open$' getwindowgeometry --shell | tail -n 7)"
xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 25)); sleep 0.5; xdotool click 1
sleep 1
xdotool search --onlyvisible --name '^Vornak$' windowfocus --sync key alt+space
sleep 0.5
xdotool key Up Return
shot 4-about-box
xdotool key Return
sleep 0.5
xdotool key Escape
wait $app 2>/dev/null || true
rm -rf "$work"
