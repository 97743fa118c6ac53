# What the benchmarks on slow storage share, sourced by them: the programs
# they run, a folder of their own with a mount point in it that is gone at
# the end (with the processes named in `pids`), and wall time, the measure
# where a run waits on latency.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Each program given must have been built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "no $program: build the bench preset first" >&2; exit 1; }
  done
}

# Sets `work` (with `source` in it) and `mount`, both gone at exit.
make_work() {
  work=$(mktemp -d)
  mount=$work/mount
  mkdir -p "$work/source" "$mount"
  pids=()
  trap cleanup EXIT
}
cleanup() {
  fusermount3 -u "$mount" 2>/dev/null || umount "$mount" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

mounted() { grep -q " $mount fuse" /proc/mounts; }
# Waits up to five seconds for the mount; fails the benchmark without it.
wait_mounted() {
  for _ in $(seq 50); do mounted && return; sleep 0.1; done
  fail "$mount is not mounted"
}

# timed COMMAND...: the seconds it took, its output thrown away.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
