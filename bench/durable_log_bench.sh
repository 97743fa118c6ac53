#!/usr/bin/env bash
# What records on the disk before their labels cost on slow storage:
# vornak-repair --log -r over FILES captures in FOLDERS folders on
# bench/slow_fs, whose every request waits DELAY microseconds and every sync
# SYNC_DELAY (as a disk or a share answers), the log on the same mount,
# against bench/log_floor --no-sync: the same safe repair, each record
# appended, never synced. One at a time (-j 1; the floor one process) and
# as vornak-repair goes there by default (8 at a time; the floor eight
# processes through xargs). The same files, made again before each run;
# each run must leave every label repaired and one record a file. Latency,
# not CPU, is what such a run waits on: wall time is the measure. Needs
# /dev/fuse (root, or fusermount3).
#   bench/durable_log_bench.sh build/bench [FILES] [FOLDERS] [DELAY] [SYNC_DELAY]
set -euo pipefail
# shellcheck source=bench/slow_storage.sh
source "$(dirname "$0")/slow_storage.sh"
build=$(cd "$1" && pwd) files=${2:-2000} folders=${3:-20} delay=${4:-1000}
sync_delay=${5:-5000}
repair=$build/cli/vornak-repair slow_fs=$build/bench/slow_fs/slow_fs
floor=$build/bench/log_floor/log_floor
require_built "$repair" "$slow_fs" "$floor"
make_work

# Two labels in the first KiB, as most captures have them, in 64 KiB.
make_files() {
  rm -rf "$work/source/tree" "$work/source/log"
  : >"$work/source/log"  # the pass-through makes no files
  local per=$((files / folders)) folder clip
  for ((folder = 0; folder < folders; ++folder)); do
    mkdir -p "$work/source/tree/$folder"
    for ((clip = 0; clip < per; ++clip)); do
      { printf '%0112dDVSD%0200dDVSD' 0 0; head -c 65212 /dev/zero; } \
        >"$work/source/tree/$folder/clip$clip.avi"
    done
  done
}

check_files() {
  local left records
  left=$({ grep -rl --include='*.avi' DVSD "$work/source/tree" || true; } | wc -l)
  records=$(wc -l <"$work/source/log")
  [ "$left" -eq 0 ] || fail "$1 left $left files unrepaired"
  [ "$records" -eq "$files" ] || fail "$1 wrote $records records for $files files"
}

floor_run() {
  find "$mount/tree" -name '*.avi' -print0 | xargs -0 -P "$1" -n "$2" "$floor" --no-sync "$mount/log"
}

"$slow_fs" "$work/source" "$mount" "$delay" "$sync_delay" -f &
pids+=($!)
wait_mounted

echo "--log -r over $files files in $folders folders, requests ${delay} us, syncs ${sync_delay} us:"
compare() {  # name, vornak's -j arguments, floor processes, files each
  local ours theirs
  make_files
  ours=$(timed "$repair" $2 --log="$mount/log" -r "$mount/tree")
  check_files "vornak-repair $2"
  make_files
  theirs=$(timed floor_run "$3" "$4")
  check_files "log_floor --no-sync"
  printf '  %-44s %s s\n' "vornak-repair --log ($1)" "$ours" "log_floor --no-sync" "$theirs"
  awk -v o="$ours" -v f="$theirs" -v n="$1" 'BEGIN { r = o / f
    printf "durable / no-sync floor, %s: %.2f  [<= 1.15: %s]\n", n, r, r <= 1.15 ? "met" : "NOT met" }'
}
compare "-j 1" "-j 1" 1 "$files"
compare "default" "" 8 $((files / 8))
