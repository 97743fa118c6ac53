#!/usr/bin/env bash
# vornak-repair -r over an archive on storage whose every request waits
# DELAY microseconds (bench/slow_fs, a FUSE pass-through standing for a NAS),
# against the floor a user can build from find and xargs: eight repairs at
# a time, 50 files each. The same files, made again before each run; each
# run must leave every label repaired. Latency, not CPU, is what such a
# run waits on: wall time is the measure. Needs /dev/fuse (root, or
# fusermount3).
#   bench/slow_storage_bench.sh build/bench [FILES] [FOLDERS] [DELAY]
set -euo pipefail
build=$(cd "$1" && pwd) files=${2:-2000} folders=${3:-20} delay=${4:-1000}
repair=$build/cli/vornak-repair slow_fs=$build/bench/slow_fs/slow_fs
for program in "$repair" "$slow_fs"; do
  [ -x "$program" ] || { echo "no $program: build the bench preset first" >&2; exit 1; }
done
work=$(mktemp -d)
mount=$work/mount
mkdir -p "$work/source" "$mount"
trap 'fusermount3 -u "$mount" 2>/dev/null || umount "$mount" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$slow_fs" "$work/source" "$mount" "$delay" -o default_permissions ||
  fail "slow_fs could not mount $mount"
mounted() { grep -q " $mount fuse" /proc/mounts; }
for _ in $(seq 50); do mounted && break; sleep 0.1; done
mounted || fail "$mount is not mounted"

per_folder=$((files / folders))
# The archive, made again on the source side, as it was before any repair.
make_archive() {
  rm -rf "$work/source/tapes"
  for folder in $(seq -w 1 "$folders"); do
    mkdir -p "$work/source/tapes/$folder"
    for clip in $(seq -w 1 "$per_folder"); do
      printf '%0112dDVSD%0200d' 0 0 >"$work/source/tapes/$folder/clip$clip.avi"
    done
  done
}
all_repaired() {
  local left
  left=$({ grep -rl --include='*.avi' DVSD "$work/source/tapes" || true; } | wc -l)
  [ "$left" = 0 ] || fail "$1 left $left files unrepaired"
}
# Seconds the command takes, its output thrown away.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
pipeline() {
  find "$mount/tapes" -name '*.avi' -print0 | xargs -0 -P 8 -n 50 "$repair" "$@"
}

make_archive
floor=$(timed pipeline)
all_repaired "find | xargs -P 8"
make_archive
ours=$(timed "$repair" -r "$mount/tapes")
all_repaired "vornak-repair -r"
make_archive
serial=$(timed "$repair" -j 1 -r "$mount/tapes")
all_repaired "vornak-repair -j 1 -r"

# The three times of a job ($1: "" for the repair, or its option), and
# ours against the floor.
report() {
  local job=$1 floor=$2 ours=$3 serial=$4 ratio met
  printf '  %-48s %s s\n' "find | xargs -0 -P 8 -n 50 vornak-repair${job:+ $job}" "$floor" \
    "vornak-repair${job:+ $job} -r" "$ours" "vornak-repair${job:+ $job} -j 1 -r" "$serial"
  ratio=$(awk -v o="$ours" -v f="$floor" 'BEGIN { printf "%.2f", o / f }')
  met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.25) ? "met" : "NOT met" }')
  echo "vornak-repair${job:+ $job} -r / xargs -P 8: $ratio  [<= 1.25: $met]"
}

echo "$files files in $folders folders, ${delay} us a request:"
report "" "$floor" "$ours" "$serial"

# The dry run over the same archive, as an archivist rehearses each run:
# the same floor with --check.
make_archive
check_floor=$(timed pipeline --check)
check_ours=$(timed "$repair" --check -r "$mount/tapes")
check_serial=$(timed "$repair" --check -j 1 -r "$mount/tapes")
report --check "$check_floor" "$check_ours" "$check_serial"
