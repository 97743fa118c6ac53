#!/usr/bin/env bash
# "Go do it!" in Vornak.exe under Wine over a folder of small captures,
# against vornak-repair.exe -r over the same number of files, measured one
# after the other in one run. Needs Xvfb and xdotool.
#   bench/wine_batch_bench.sh build/windows/ui/Vornak.exe \
#       build/windows/cli/vornak-repair.exe cmake/wine-run.sh [FILES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VORNAK_ON_OWN_DISPLAY:-}" != yes ]; then
  VORNAK_ON_OWN_DISPLAY=yes exec "$here/../tests/support/with_wine_display.sh" \
    "$here/../cmake/wine-server.sh" "$0" "$@"
fi
program=$1 repair=$2 wine_run=$3 files=${4:-1000}
work=$(mktemp -d)
trap 'kill ${app:-} 2>/dev/null || true; rm -rf "$work"' EXIT
source "$here/../tests/support/x_windows.sh"

# Captures of 600 bytes with a label at 112.
make_folder() {
  mkdir -p "$1"
  for i in $(seq 10000 $((10000 + files - 1))); do printf '%0112dDVSD%0484d' 0 0 >"$1/clip-$i.avi"; done
}
windows_path() { echo "Z:${1//\//\\}"; }
now() { date +%s%N; }
# Read by the shell itself: a process started every few milliseconds to
# look would take the CPU the two programs are measured on.
repaired() {
  local head
  read -r -N 116 head <"$1"
  [ "${head:112:4}" = dvsd ]
}

make_folder "$work/cli"
make_folder "$work/dialog"
first="$work/dialog/clip-10000.avi"
last="$work/dialog/clip-$((10000 + files - 1)).avi"

# Wine's first start in a prefix is slow; neither side should pay for it.
"$wine_run" "$repair" --version >/dev/null 2>&1

start=$(now)
"$wine_run" "$repair" -r "$(windows_path "$work/cli")" >/dev/null
cli=$(( $(now) - start ))

"$wine_run" "$program" "$(windows_path "$work/dialog")" </dev/null >/dev/null 2>&1 &
app=$!
disclaimer=$(window Vornak)
[ -n "$disclaimer" ] || { echo "no disclaimer"; exit 1; }
xdotool key --window "$disclaimer" Return
main=$(window Vornak)
# Wine reads the keyboard's layout at the first key it gets; not part of
# the batch.
xdotool key --window "$main" shift
sleep 2
start=$(now)
xdotool key Tab space  # from "Select AVI's" to "Go do it!"
until repaired "$first"; do sleep 0.01; done
started=$(( $(now) - start ))
until repaired "$last"; do sleep 0.01; done
dialog=$(( $(now) - start ))
xdotool key Escape

awk -v d="$dialog" -v c="$cli" -v n="$files" -v s="$started" 'BEGIN {
  printf "vornak-repair.exe -r, %d files   %.2f s\n", n, c / 1e9
  printf "Vornak.exe \"Go do it!\", %d rows   %.2f s (the first file done after %.2f s)\n", n, d / 1e9, s / 1e9
  printf "dialog / vornak-repair.exe        %.2f  [<= 1.5]\n", d / c
}'
