#!/usr/bin/env bash
# vornak-repair --undo of a change log of RECORDS records whose files are
# gone (the log kept, the archive moved on), against bench/undo_floor, the
# least that reads, parses and opens for each line, in one run: the peak
# memory and the CPU a record of each (GNU time), and each must name every
# record's file. Then a log with a gigabyte-long line (sparse), which the
# undo must name and pass over in bounded memory. Goals: 64 MB and 15 us a
# record for a million records.
#   bench/long_log_bench.sh build/bench [RECORDS]
set -euo pipefail
build=$(cd "$1" && pwd) records=${2:-1000000}
repair=$build/cli/vornak-repair floor=$build/bench/undo_floor/undo_floor
for program in "$repair" "$floor" /usr/bin/time; do
  [ -x "$program" ] || { echo "no $program: build the bench preset (and install time)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One real record, its path made a placeholder, then the log of them all.
printf 'RIFF....AVI %0100dDVSD%0200d' 0 0 >"$work/clip.avi"
"$repair" --log="$work/one.jsonl" "$work/clip.avi" >/dev/null || fail "the repair made no record"
template=$(sed "s|$work/clip.avi|@|" "$work/one.jsonl")
awk -v t="$template" -v n="$records" -v d="$work/gone" \
  'BEGIN { i = index(t, "@"); for (r = 0; r < n; r++)
             printf "%s%s/%07d.avi%s\n", substr(t, 1, i - 1), d, r, substr(t, i + 1) }' \
  >"$work/long.jsonl"

# Peak KiB, then CPU seconds (user + system); every record must be met.
measure() {
  local name=$1 expected=$2
  shift 2
  /usr/bin/time -f '%M %U %S' -o "$work/time" "$@" 2>"$work/err" >/dev/null || true
  local met
  met=$(grep -c ': No such file or directory$' "$work/err" || true)
  [ "$met" = "$expected" ] || fail "$name named $met of $expected missing files"
  tail -n 1 "$work/time" | awk '{ printf "%d %.3f\n", $1, $2 + $3 }'
}
read -r ours_kib ours_cpu < <(measure "vornak-repair --undo" "$records" "$repair" --undo="$work/long.jsonl")
read -r floor_kib floor_cpu < <(measure undo_floor "$records" "$floor" "$work/long.jsonl")
size_mb=$(( $(stat -c %s "$work/long.jsonl") / 1000000 ))
echo "undo of $records records ($size_mb MB of log), files absent"
awk -v r="$records" -v ok="$ours_kib" -v oc="$ours_cpu" -v fk="$floor_kib" -v fc="$floor_cpu" 'BEGIN {
  printf "  vornak-repair --undo  %6.1f MB peak  %6.2f us a record\n", ok / 1024, oc * 1e6 / r
  printf "  undo_floor            %6.1f MB peak  %6.2f us a record\n", fk / 1024, fc * 1e6 / r
  printf "  CPU %.2fx the floor; goals: 64 MB, 15 us a record\n", oc / fc }'

# A gigabyte of no newline between two records.
head -n 1 "$work/long.jsonl" >"$work/line.jsonl"
truncate -s +1G "$work/line.jsonl"
printf '\n' >>"$work/line.jsonl"
head -n 1 "$work/long.jsonl" >>"$work/line.jsonl"
read -r line_kib _ < <(measure "vornak-repair --undo" 2 "$repair" --undo="$work/line.jsonl")
grep -q 'line 2 is longer than any record' "$work/err" || fail "the long line was not named"
awk -v k="$line_kib" 'BEGIN { printf "a 1 GiB line, named and passed over: %.1f MB peak\n", k / 1024 }'
