#!/usr/bin/env bash
# Vornak's Windows programs under Wine against their floors, over the same
# folder of small captures, in one run: vornak-repair.exe (over the folder
# and over the files named) against the console floor (console_floor/), and
# against its safe form (--safe: opened for writing only to change a label),
# Vornak.exe's "Go do it!" against the GUI floor (gui_floor/). For each:
# Wine server requests per file, counted by the server itself, and CPU per
# file of every process involved (the program, wineserver, Wine's services
# such as the mount manager, and for the GUI ones Xvfb). Wall time on a
# shared machine is noise; these two are not. Needs Xvfb and xdotool.
#   bench/wine_requests_bench.sh build/windows-bench [FILES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VORNAK_ON_OWN_DISPLAY:-}" != yes ]; then
  # The display is this run's own; the prefix is too, so no server to stop.
  VORNAK_ON_OWN_DISPLAY=yes exec "$here/../tests/support/with_wine_display.sh" true "$0" "$@"
fi
build=$(cd "$1" && pwd) files=${2:-2000}
console_floor="$build/bench/console_floor/console_floor.exe"
gui_floor="$build/bench/gui_floor/gui_floor.exe"
repair="$build/cli/vornak-repair.exe"
dialog="$build/ui/Vornak.exe"
for program in "$console_floor" "$gui_floor" "$repair" "$dialog"; do
  [ -f "$program" ] || { echo "no $program: build the windows-bench preset first" >&2; exit 1; }
done
work=$(mktemp -d)
# KEEP_WORK=1 keeps the folder, the server's trace among it, and names it.
[ -z "${KEEP_WORK:-}" ] || echo "work: $work" >&2
# The prefix is this run's own (wine-programs.sh takes it from VORNAK_WINEPREFIX).
export VORNAK_WINEPREFIX="$work/prefix" WINEDEBUG=-all
source "$here/../scripts/wine/wine-programs.sh"
source "$here/../scripts/wine/wine-processes.sh"
source "$here/../tests/support/x_windows.sh"
stop_server() { "${wineserver[@]}" -k 2>/dev/null || true; "${wineserver[@]}" -w 2>/dev/null || true; }
trap 'kill ${app:-} 2>/dev/null || true; stop_server; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# Captures of 600 bytes with two labels, clip-10000.avi the first.
first="$work/f/clip-10000.avi" last="$work/f/clip-$((10000 + files - 1)).avi"
make_folder() {
  rm -rf "$work/f"
  mkdir -p "$work/f"
  for i in $(seq 10000 $((10000 + files - 1))); do
    printf '%0112dDVSD%072dDVSD%0408d' 0 0 0 >"$work/f/clip-$i.avi"
  done
}
# A pause and a look by the shell itself, as often as it likes: no process
# is started, so none takes CPU from what is measured.
mkfifo "$work/never"
pause() { read -rt "$1" <>"$work/never" || true; }
repaired() {
  local head
  read -r -N 116 head <"$1"
  [ "${head:112:4}" = dvsd ]
}
folder='Z:'"${work//\//\\}"'\f'
log='Z:'"${work//\//\\}"'\changes.jsonl'

# Each entry: its name, how it is run, and its command line; every one
# repairs all the files of the folder. "gui" programs show windows.
entries=(
  "console floor|plain|$console_floor|$folder"
  "console floor, safe|plain|$console_floor|--safe|$folder"
  "vornak-repair.exe -r|plain|$repair|-r|$folder"
  "vornak-repair.exe, files named|plain|$repair|$folder\\*.avi"
  "vornak-repair.exe --check -r|check|$repair|--check|-r|$folder"
  "vornak-repair.exe --log -r|plain|$repair|--log=$log|-r|$folder"
  "GUI floor|gui|$gui_floor|$folder"
  "Vornak.exe \"Go do it!\"|dialog|$dialog|$folder"
)
# Runs an entry over a fresh folder; returns once its last file is repaired
# and the program has ended. With `watch`, CPU ticks are read as the first
# file and as the last file is repaired, into $ticks_first and $ticks_last.
run() {
  local watch=${2:-}
  local -a entry
  IFS='|' read -r -a entry <<<"$1"
  make_folder
  ticks_first=0 ticks_last=0
  "${wine[@]}" "${entry[@]:2}" >"$work/out" 2>&1 </dev/null &
  app=$!
  if [ "${entry[1]}" = dialog ]; then
    local disclaimer main
    disclaimer=$(window Vornak)
    [ -n "$disclaimer" ] || { echo "no disclaimer" >&2; exit 1; }
    xdotool key --window "$disclaimer" Return
    main=$(window Vornak)
    # Wine reads the keyboard's layout at the first key it gets.
    xdotool key --window "$main" shift
    sleep 2
    xdotool key Tab space  # from "Select AVI's" to "Go do it!"
  fi
  if [ -n "$watch" ]; then
    until repaired "$first"; do pause 0.005; done
    ticks_first=$(ticks)
    until repaired "$last"; do pause 0.005; done
    ticks_last=$(ticks)
  fi
  # A dry run repairs nothing: it is over when it ends.
  if [ "${entry[1]}" != check ]; then
    until repaired "$last"; do pause 0.05; done
  fi
  [ "${entry[1]}" = dialog ] && xdotool key Escape
  wait "$app"
  app=""
}

# CPU ticks of every process in the prefix (the server included), of this
# display's Xvfb, and of the programs that ended (this shell's children).
xvfb=$(pgrep -f "Xvfb :${DISPLAY#:} " | head -n 1 || true)
[ -n "$xvfb" ] || xvfb=$(pgrep -n Xvfb)
ticks() {
  local total=0 pid
  for pid in $(wine_processes "$WINEPREFIX") $xvfb; do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo $((total + $(awk '{print $16 + $17}' /proc/$$/stat)))
}

# Requests: the server traces each one as "TID: name( ... )" and its reply
# as "TID: name() = ...". Counted from the first file's open to the last
# file's, over files - 1 files: no start-up, no exit, no clicks.
# The prefix is made first: a server started before its folder exists
# cannot enter it, and ends.
"${wine[@]}" wineboot -u >/dev/null 2>&1
stop_server
"${wineserver[@]}" -f -p -d1 2>"$work/trace" &
for _ in $(seq 50); do grep -q . "$work/trace" 2>/dev/null && break; pause 0.1; done
"${wine[@]}" wineboot >/dev/null 2>&1
requests=()
for entry in "${entries[@]}"; do
  from=$(wc -l <"$work/trace")
  run "$entry"
  tail -n +"$from" "$work/trace" >"$work/run"
  requests+=("$(awk -v first="clip-10000.avi" -v last="clip-$((10000 + files - 1)).avi" -v n="$files" '
    !started && index($0, first) && / create_file\(/ { started = 1; program = $1 }
    started && index($0, last) && / create_file\(/ { done = 1 }
    started && !done && $2 ~ /^[a-z_0-9]+\(/ && !/\) = / {
      if ($1 == program) own++; else other++
    }
    END {
      if (!started) { print "no open of " first " in the server'"'"'s trace" >"/dev/stderr"; exit 1 }
      printf "%.1f|%.1f", own / (n - 1), other / (n - 1)
    }' "$work/run")") || exit 1
done
stop_server

# CPU: a console program's over its whole run, less its run over one file;
# a GUI program's from the first file repaired to the last, so the clicks
# and the windows' start are left out. The median of three runs.
"${wineserver[@]}" -p
"${wine[@]}" wineboot -u >/dev/null 2>&1
cpu=()
hz=$(getconf CLK_TCK)
for entry in "${entries[@]}"; do
  samples=()
  for _ in 1 2 3; do
    if [[ $entry == *"|plain|"* || $entry == *"|check|"* ]]; then
      before=$(ticks); run "$entry"; many=$(($(ticks) - before))
      saved=$files; files=1; first_saved=$first last_saved=$last; last=$first
      before=$(ticks); run "$entry"; one=$(($(ticks) - before))
      files=$saved; first=$first_saved last=$last_saved
      spent=$((many - one))
    else
      run "$entry" watch
      spent=$((ticks_last - ticks_first))
    fi
    samples+=("$(awk -v t="$spent" -v hz="$hz" -v n="$files" 'BEGIN { printf "%.3f", t * 1000 / hz / (n - 1) }')")
  done
  cpu+=("$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 2p)")
done

printf '%-34s %14s %15s %12s\n' "$files files, two labels each" "requests/file" "elsewhere/file" "CPU ms/file"
for i in "${!entries[@]}"; do
  IFS='|' read -r own other <<<"${requests[$i]}"
  printf '%-34s %14s %15s %12s\n' "${entries[$i]%%|*}" "$own" "$other" "${cpu[$i]}"
done
compare() {  # entry, its floor, the bound on requests and CPU
  IFS='|' read -r own other <<<"${requests[$1]}"
  IFS='|' read -r floor_own _ <<<"${requests[$2]}"
  awk -v own="$own" -v other="$other" -v f="$floor_own" -v c="${cpu[$1]}" -v fc="${cpu[$2]}" \
      -v name="${entries[$1]%%|*}" -v bound="$3" -v rbound="$4" 'BEGIN {
    printf "%s: %.2fx the floor'"'"'s requests [<= %s], %.2fx its CPU [<= %s]\n",
      name, own / f, rbound, c / fc, bound
  }'
}
compare 2 0 1.5 2
compare 3 0 1.5 2
compare 7 6 1.25 1.25
# The least a program must do that opens a file for writing only once a
# label in it is to change, as vornak-repair.exe does.
compare 2 1 1.5 2
compare 3 1 1.5 2
# The dry run and the change log beside the repair they stand for: at most
# half as many requests again, and none elsewhere (the mount manager) per
# file.
against_repair() {  # entry
  IFS='|' read -r own other <<<"${requests[$1]}"
  IFS='|' read -r repair_own repair_other <<<"${requests[2]}"
  awk -v own="$own" -v other="$other" -v r="$repair_own" -v ro="$repair_other" \
      -v name="${entries[$1]%%|*}" 'BEGIN {
    printf "%s: %.2fx the repair'"'"'s requests [<= 1.5], %.1f elsewhere per file against its %.1f\n",
      name, own / r, other, ro
  }'
}
against_repair 4
against_repair 5
