#!/usr/bin/env bash
# vornak-repair --log's CPU per changed capture beside bench/log_floor (the
# safe repair, the fingerprint's blocks hashed by OpenSSL's SHA-256, one
# append and one fdatasync of the record, the labels and the date), and
# beside the repair with no log, in one run: each over MANY and over
# MANY/2 captures of 1 MiB (sparse), so start-up drops out, CPU from perf's
# task clock. Then the calls per changed file with the captures named by
# absolute and by relative paths (strace -c), which must be the same.
# Goal: at most 1.25x the floor's CPU.
#   bench/log_cpu_bench.sh build/bench [MANY]
set -euo pipefail
build=$(cd "$1" && pwd) many=${2:-4000}
repair=$build/cli/vornak-repair floor=$build/bench/log_floor/log_floor
for program in "$repair" "$floor"; do
  [ -x "$program" ] || { echo "no $program: build the bench preset first" >&2; exit 1; }
done
for program in perf strace dd; do
  command -v "$program" >/dev/null || { echo "no $program" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/tapes"
head_block=$(printf '%0112dDVSD%072dDVSD%03904d' 0 0 0)
for i in $(seq -w 1 "$many"); do
  printf '%s' "$head_block" >"$work/tapes/clip$i.avi"
  truncate -s 1M "$work/tapes/clip$i.avi"
done
# Every capture as before its repair, its head written again in place.
relabel() {
  for file in "$work"/tapes/*.avi; do
    printf '%s' "$head_block" | dd of="$file" conv=notrunc status=none
  done
}
# Task-clock milliseconds of one run over the first COUNT captures.
cpu_ms() {
  local count=$1
  shift
  relabel
  local files=()
  mapfile -t files < <(printf '%s\n' "$work"/tapes/*.avi | head -n "$count")
  rm -f "$work/log.jsonl"
  perf stat -x, -e task-clock -o "$work/perf" "$@" "${files[@]}" >/dev/null ||
    fail "$* failed"
  [ -z "$(grep -l DVSD "${files[@]}" || true)" ] || fail "$1 left captures unrepaired"
  awk -F, '/task-clock/ { print $1 }' "$work/perf"
}
per_file_us() {
  local all half
  all=$(cpu_ms "$many" "$@")
  half=$(cpu_ms $((many / 2)) "$@")
  awk -v a="$all" -v h="$half" -v n=$((many - many / 2)) 'BEGIN { printf "%.1f", (a - h) * 1000 / n }'
}
ours=$(per_file_us "$repair" --log="$work/log.jsonl")
floor_us=$(per_file_us "$floor" "$work/log.jsonl")
bare=$(per_file_us "$repair")

# Calls per changed capture, named from here or from the root.
calls_per_file() {
  local named=$1 count total=()
  for count in "$many" $((many / 2)); do
    relabel
    rm -f "$work/log.jsonl"
    local files=()
    if [ "$named" = relative ]; then
      mapfile -t files < <(cd "$work" && printf '%s\n' tapes/*.avi | head -n "$count")
    else
      mapfile -t files < <(printf '%s\n' "$work"/tapes/*.avi | head -n "$count")
    fi
    (cd "$work" && strace -f -c -o "$work/calls" "$repair" --log=log.jsonl "${files[@]}" >/dev/null) ||
      fail "the traced run failed"
    total+=("$(awk '$NF == "total" { print $4 }' "$work/calls")")
  done
  awk -v a="${total[0]}" -v h="${total[1]}" -v n=$((many - many / 2)) 'BEGIN { printf "%.2f", (a - h) / n }'
}
absolute=$(calls_per_file absolute)
relative=$(calls_per_file relative)

echo "$many captures of 1 MiB, changed, one at a time; CPU per capture:"
printf '  %-34s %7s us\n' "vornak-repair --log" "$ours" "log_floor" "$floor_us" \
  "vornak-repair, no log" "$bare"
awk -v o="$ours" -v f="$floor_us" 'BEGIN { r = o / f;
  printf "vornak-repair --log / log_floor: %.2f  [<= 1.25: %s]\n", r, r <= 1.25 ? "met" : "NOT met" }'
# A call is a whole call: what the difference leaves beyond one in a
# hundred files is the loader's and the allocator's noise.
awk -v a="$absolute" -v r="$relative" 'BEGIN {
  same = sprintf("%.0f", a) == sprintf("%.0f", r)
  printf "calls per changed capture with --log: absolute names %s, relative names %s [the same: %s]\n",
         a, r, same ? "met" : "NOT met" }'
