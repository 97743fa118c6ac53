# Sourced by the benchmarks that wait on latency, where wall time is the
# measure: timed COMMAND... prints the seconds it took, its output thrown
# away.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
