#!/usr/bin/env bash
# vornak-repair.exe against the console floor (console_floor/) under Wine,
# over the same folder of small captures, in one run: Wine server requests
# per file, counted by the server itself, and CPU per file of every process
# involved (the program, wineserver, and Wine's services such as the mount
# manager). Wall time on a shared machine is noise; these two are not.
#   bench/wine_requests_bench.sh build/windows [FILES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) files=${2:-2000}
floor="$build/bench/console_floor/console_floor.exe"
repair="$build/cli/vornak-repair.exe"
for program in "$floor" "$repair"; do
  [ -f "$program" ] || { echo "no $program: build the preset first" >&2; exit 1; }
done
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
source "$here/../cmake/wine-programs.sh"
stop_server() { "${wineserver[@]}" -k 2>/dev/null || true; "${wineserver[@]}" -w 2>/dev/null || true; }
trap 'stop_server; rm -rf "$work"' EXIT

# Captures of 600 bytes with two labels, the first file clip-10000.avi.
make_folder() {
  rm -rf "$work/f"
  mkdir -p "$work/f"
  for i in $(seq 10000 $((10000 + $1 - 1))); do
    printf '%0112dDVSD%072dDVSD%0408d' 0 0 0 >"$work/f/clip-$i.avi"
  done
}
folder='Z:'"${work//\//\\}"'\f'
# name, then the command line; each repairs every file of the folder.
runs=(
  "console floor|$floor|$folder"
  "vornak-repair.exe -r|$repair|-r|$folder"
  "vornak-repair.exe, files named|$repair|$folder\\*.avi"
)
run() {
  local IFS='|'
  local -a line
  read -r -a line <<<"$1"
  "${wine[@]}" "${line[@]:1}" >"$work/out" 2>&1
}

# Requests: the server traces each one as "TID: name( ... )" and its reply
# as "TID: name() = ...". Counted from the first file's open to the last
# file's, over files - 1 files: no start-up, no exit.
"${wineserver[@]}" -f -p -d1 2>"$work/trace" &
"${wine[@]}" wineboot -i >/dev/null 2>&1
requests=()
for entry in "${runs[@]}"; do
  make_folder "$files"
  from=$(wc -l <"$work/trace")
  run "$entry"
  tail -n +"$from" "$work/trace" >"$work/run"
  requests+=("$(awk -v first="clip-10000.avi" -v last="clip-$((10000 + files - 1)).avi" -v n="$files" '
    !started && index($0, first) && / create_file\(/ { started = 1; program = $1 }
    started && index($0, last) && / create_file\(/ { done = 1 }
    started && !done && $2 ~ /^[a-z_0-9]+\(/ && !/\) = / {
      if ($1 == program) own++; else other++
    }
    END { printf "%.1f|%.1f", own / (n - 1), other / (n - 1) }' "$work/run")")
done
stop_server

# CPU: ticks of every process in the prefix (the server included) and of
# the program itself, over a run of all the files less a run of one file.
ticks_in_prefix() {
  local total=0 pid
  for pid in $(grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
cpu_ms() {  # the entry, the number of files: program and background CPU in ms
  make_folder "$2"
  local before after program
  before=$(ticks_in_prefix)
  program=$( { TIMEFORMAT='%U %S'; time run "$1"; } 2>&1 | awk '{print ($1 + $2) * 1000}')
  after=$(ticks_in_prefix)
  echo "$program $(( (after - before) * 1000 / $(getconf CLK_TCK) ))"
}
"${wineserver[@]}" -p
"${wine[@]}" wineboot -i >/dev/null 2>&1
cpu=()
for entry in "${runs[@]}"; do
  samples=()
  for _ in 1 2 3; do
    read -r many_p many_b <<<"$(cpu_ms "$entry" "$files")"
    read -r one_p one_b <<<"$(cpu_ms "$entry" 1)"
    samples+=("$(awk -v a="$many_p" -v b="$many_b" -v c="$one_p" -v d="$one_b" -v n="$files" \
      'BEGIN { printf "%.3f", ((a + b) - (c + d)) / (n - 1) }')")
  done
  cpu+=("$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 2p)")
done

printf '%-34s %18s %18s %14s\n' "$files files, two labels each" "requests/file" "elsewhere/file" "CPU ms/file"
for i in "${!runs[@]}"; do
  IFS='|' read -r own other <<<"${requests[$i]}"
  printf '%-34s %18s %18s %14s\n' "${runs[$i]%%|*}" "$own" "$other" "${cpu[$i]}"
done
IFS='|' read -r floor_own _ <<<"${requests[0]}"
for i in 1 2; do
  IFS='|' read -r own other <<<"${requests[$i]}"
  awk -v own="$own" -v other="$other" -v f="$floor_own" -v c="${cpu[$i]}" -v fc="${cpu[0]}" \
      -v name="${runs[$i]%%|*}" 'BEGIN {
    printf "%s: %.2fx the floor'"'"'s requests [<= 2], %.1f elsewhere [0], %.2fx its CPU [<= 1.5]\n",
      name, own / f, other, c / fc
  }'
done
