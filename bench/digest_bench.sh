#!/usr/bin/env bash
# vornak-repair --digest beside sha256sum over the same captures, in one
# run: the calls that read and the bytes read per file (strace), and the
# CPU of each (GNU time), with the files in the page cache, so that the
# digest's own cost shows. Each digest printed must equal sha256sum's of the
# file as the run would leave it. Goal: each capture read once, at most
# 1.1x sha256sum's time for one digest a file.
#   bench/digest_bench.sh build/bench [FILES] [MIB]
set -euo pipefail
build=$(cd "$1" && pwd) files=${2:-20} mib=${3:-64}
repair=$build/cli/vornak-repair
for program in "$repair" /usr/bin/time /usr/bin/strace /usr/bin/sha256sum; do
  [ -x "$program" ] || { echo "no $program: build the bench preset (and install time, strace)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Captures of noise with two labels near the start, as DV AVI files have.
mkdir "$work/tapes"
for i in $(seq -w 1 "$files"); do
  head -c $((mib << 20)) /dev/urandom >"$work/tapes/clip$i.avi"
  printf 'RIFF....AVI LIST' | dd of="$work/tapes/clip$i.avi" conv=notrunc status=none
  printf 'DVSD' | dd of="$work/tapes/clip$i.avi" bs=1 seek=112 conv=notrunc status=none
  printf 'DVSD' | dd of="$work/tapes/clip$i.avi" bs=1 seek=188 conv=notrunc status=none
done
cat "$work"/tapes/*.avi >/dev/null
sha256sum "$work"/tapes/*.avi >"$work/ingest.sha256"

# "calls bytes cpu-seconds" of a command, its output kept.
measure() {
  local out=$1
  shift
  /usr/bin/strace -f -qq -e trace=read,pread64 -o "$work/trace" "$@" >"$out" || fail "$* failed"
  local calls bytes
  read -r calls bytes < <(awk '/ = [0-9]+$/ { n++; b += $NF } END { print n + 0, b + 0 }' "$work/trace")
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null || fail "$* failed"
  echo "$calls $bytes $(awk '{ print $1 + $2 }' "$work/time")"
}
report() {
  awk -v name="$1" -v c="$2" -v b="$3" -v t="$4" -v n="$files" -v ft="$5" 'BEGIN {
    printf "  %-42s %7.1f reads %7.2f MiB read %7.1f ms CPU  %.2fx\n",
           name, c / n, b / n / 1048576, t * 1000 / n, t / ft }'
}

read -r fc fb ft < <(measure "$work/sum.out" sha256sum "$work"/tapes/*.avi)
# The dry run of the repair, then the logged repair, then the dry run of
# its undo, which must give the ingest manifest back.
read -r cc cb ct < <(measure "$work/check.out" "$repair" --check --digest "$work"/tapes/*.avi)
cp -a "$work/tapes" "$work/kept"
"$repair" "$work"/tapes/*.avi >/dev/null
sha256sum "$work"/tapes/*.avi | cmp -s - "$work/check.out" ||
  fail "--check --digest did not print the digests the repair leaves"
# The logged repair changes the files: the trace and the timed run each
# start from the captures as they were.
fresh() { rm -rf "$work/tapes" "$work/changes.jsonl" && cp -a "$work/kept" "$work/tapes" &&
  cat "$work"/tapes/*.avi >/dev/null; }
fresh
/usr/bin/strace -f -qq -e trace=read,pread64 -o "$work/trace" \
  "$repair" --digest --log="$work/changes.jsonl" "$work"/tapes/*.avi >/dev/null || fail "the logged repair failed"
read -r lc lb < <(awk '/ = [0-9]+$/ { n++; b += $NF } END { print n + 0, b + 0 }' "$work/trace")
fresh
/usr/bin/time -f '%U %S' -o "$work/time" \
  "$repair" --digest --log="$work/changes.jsonl" "$work"/tapes/*.avi >/dev/null || fail "the logged repair failed"
lt=$(awk '{ print $1 + $2 }' "$work/time")
read -r uc ub ut < <(measure "$work/undo.out" "$repair" --check --undo="$work/changes.jsonl" --digest)
sort "$work/undo.out" | cmp -s - <(sort "$work/ingest.sha256") ||
  fail "--check --undo --digest did not print the ingest manifest"

echo "$files files of $mib MiB, in the page cache; per file, and CPU beside sha256sum's:"
report "sha256sum" "$fc" "$fb" "$ft" "$ft"
report "vornak-repair --check --digest" "$cc" "$cb" "$ct" "$ft"
report "vornak-repair --check --undo --digest" "$uc" "$ub" "$ut" "$ft"
report "vornak-repair --digest --log (2 digests)" "$lc" "$lb" "$lt" "$ft"
