#!/usr/bin/env bash
# "Go do it!" on a real display against the floor, bench/dialog_floor: the
# least Qt program that shows the same lists at each paint. The display is
# X11 (Xvfb with openbox) or, natively, Wayland (a headless sway). For
# each, CPU per file of the program and of the display server, from a batch
# of 200 files and one of SMALL+FILES: the difference is FILES files'
# worth, so start-up, the disclaimer and the click drop out. Wall time on a
# shared machine is noise; CPU is not.
#   bench/dialog_display_bench.sh build/bench [FILES] [x11|wayland]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) files=${2:-3000} display=${3:-x11} small=200
dialog=$build/ui/vornak floor=$build/bench/dialog_floor/dialog_floor
for program in "$dialog" "$floor"; do
  [ -x "$program" ] || { echo "no $program: build the bench preset first" >&2; exit 1; }
done
work=$(mktemp -d)
support=$here/../tests/support
source "$support/batch_frames.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
case $display in
  x11)
    source "$support/x_desktop.sh"
    source "$support/x_windows.sh"
    source "$support/main_dialog.sh"
    trap 'kill ${app:-} 2>/dev/null || true; x_desktop_stop; rm -rf "$work"' EXIT
    x_desktop_start
    export QT_QPA_PLATFORM=xcb
    server=${X_DESKTOP_PIDS##* }  # started first, so named last
    server_name="X server"
    ;;
  wayland)
    source "$support/waiting.sh"
    source "$support/wayland_desktop.sh"
    source "$support/wl_windows.sh"
    trap 'kill ${app:-} 2>/dev/null || true; wl_desktop_stop; rm -rf "$work"' EXIT
    wl_desktop_start 1
    server=${WL_DESKTOP_PIDS##* }
    server_name=sway
    pass_disclaimer() { wl_pass_disclaimer "$@"; }
    # "Select AVI's" has the focus; "Go do it!" is next in the tab order.
    press_go_do_it() { wl_keys "$MAIN" -k Tab -k space; }
    end_by_escape() { wl_end_by_escape "$MAIN" "$1"; }
    ;;
  *) fail "no display '$display': x11 or wayland" ;;
esac

# CPU ticks (user + system) a process has used so far.
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# Sets PROGRAM_TICKS and SERVER_TICKS for a run of $1 (dialog or floor) over $2 files.
run() {
  rm -rf "$work/clips"
  make_clips "$work/clips" "$2"
  local server_before last=$work/clips/clip$2.avi
  server_before=$(ticks_of "$server")
  if [ "$1" = dialog ]; then
    /usr/bin/time -f '%U %S' -o "$work/time" "$dialog" "$work/clips" >/dev/null 2>"$work/log" &
    app=$!
    pass_disclaimer "$work/log"
    press_go_do_it
    repaired() { [ "$(label "$last")" = dvsd ]; }
    X_WAIT=600 until_true repaired || fail "the batch did not end"
    end_by_escape "$work/log"
  else
    /usr/bin/time -f '%U %S' -o "$work/time" "$floor" "$work/clips" >/dev/null 2>"$work/log" &
    app=$!
    wait "$app" || fail "the floor ended with status $?: $(cat "$work/log")"
    app=""
  fi
  [ "$(label "$last")" = dvsd ] || fail "$1 did not repair $last"
  PROGRAM_TICKS=$(awk -v hz="$hz" '{ printf "%d", ($1 + $2) * hz }' "$work/time")
  SERVER_TICKS=$(($(ticks_of "$server") - server_before))
}

# Microseconds a file, from the ticks of the large and the small run.
per_file() { awk -v d=$(($1 - $2)) -v hz="$hz" -v n="$files" 'BEGIN { printf "%.1f", d / hz / n * 1e6 }'; }
declare -A total
for who in floor dialog; do
  run "$who" "$small"
  program_small=$PROGRAM_TICKS server_small=$SERVER_TICKS
  run "$who" $((small + files))
  program=$(per_file "$PROGRAM_TICKS" "$program_small")
  server_cpu=$(per_file "$SERVER_TICKS" "$server_small")
  total[$who]=$(awk -v a="$program" -v b="$server_cpu" 'BEGIN { printf "%.1f", a + b }')
  printf '%-7s %7s us/file: program %s, %s %s\n' "$who" "${total[$who]}" "$program" "$server_name" "$server_cpu"
done
ratio=$(awk -v d="${total[dialog]}" -v f="${total[floor]}" 'BEGIN { printf "%.2f", d / f }')
met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.25) ? "met" : "NOT met" }')
echo "on $display, dialog / floor: $ratio  [<= 1.25: $met]"
