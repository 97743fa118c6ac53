#!/usr/bin/env bash
# Vornak.exe against a bare dialog program (bench/bare_dialog: the same
# template and a message box, straight on the system's API) under Wine:
# the time from start to the disclaimer on screen, and the resident
# memory once it is shown, alternating the two programs in one run.
#   bench/wine_startup_bench.sh build/windows-bench/ui/Vornak.exe \
#       build/windows-bench/bench/bare_dialog/bare_dialog.exe scripts/wine/wine-run.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VORNAK_ON_OWN_DISPLAY:-}" != yes ]; then
  VORNAK_ON_OWN_DISPLAY=yes exec "$here/../tests/support/with_wine_display.sh" \
    "$here/../scripts/wine/wine-server.sh" "$0" "$@"
fi
program=$1 bare=$2 wine_run=$3 runs=${4:-15}
trap 'kill ${app:-} 2>/dev/null || true' EXIT

# Prints the milliseconds from the start to a visible window titled
# "Vornak", and the process's resident KiB a second later.
measure() {
  local start id="" shown rss
  start=$(date +%s%N)
  "$wine_run" "$1" </dev/null >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 10000); do
    id=$(xdotool search --onlyvisible --name '^Vornak$' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || { echo "no disclaimer from $1" >&2; exit 1; }
  shown=$(( ($(date +%s%N) - start) / 1000000 ))
  sleep 1
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status")
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  # The window must be gone before the next start looks for its own.
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name '^Vornak$' 2>/dev/null)" ] && break
    sleep 0.05
  done
  echo "$shown $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wine's first start in a prefix, and the first of each program, are slow;
# neither side pays for them.
measure "$bare" >/dev/null
measure "$program" >/dev/null
results=$(mktemp)
for _ in $(seq "$runs"); do
  echo "bare $(measure "$bare")" >>"$results"
  echo "vornak $(measure "$program")" >>"$results"
done
for side in bare vornak; do
  read -r "${side}_ms" < <(awk -v s=$side '$1 == s { print $2 }' "$results" | median)
  read -r "${side}_kib" < <(awk -v s=$side '$1 == s { print $3 }' "$results" | median)
done
rm -f "$results"
# shellcheck disable=SC2154  # set by the read above
awk -v bm="$bare_ms" -v vm="$vornak_ms" -v bk="$bare_kib" -v vk="$vornak_kib" -v n="$runs" 'BEGIN {
  printf "median of %d starts each     bare dialog   Vornak.exe   ratio  goal\n", n
  printf "start to the disclaimer      %8.0f ms  %8.0f ms   %5.2f  <= 1.2\n", bm, vm, vm / bm
  printf "resident memory              %7.1f MiB %7.1f MiB   %5.2f  <= 1.25\n", bk / 1024, vk / 1024, vk / bk
}'
