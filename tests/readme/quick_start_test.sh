#!/usr/bin/env bash
# The README's order, on a copy of the source tree: scripts/run.sh's own
# configure step first, then the test section's configure of the default
# preset, after which the quick tier finds its tests.
#   tests/readme/quick_start_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/tree"
trap 'rm -rf "$scratch"' EXIT
# The tracked files, as a fresh clone has them.
(cd "$source" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$source" && xargs -0 cp --parents -t "$scratch/tree" 2>/dev/null) || true
[ -f "$scratch/tree/scripts/run.sh" ] || { echo "FAIL: the source tree was not copied"; exit 1; }
cd "$scratch/tree"
mapfile -t configures < <(grep -E '^cmake --preset ' scripts/run.sh | sed 's/ *>.*$//')
[ ${#configures[@]} -gt 0 ] || { echo "FAIL: scripts/run.sh configures no preset"; exit 1; }
for configure in "${configures[@]}"; do
  echo "run.sh: $configure"
  $configure >/dev/null || { echo "FAIL: $configure failed"; exit 1; }
done
cmake --preset default >/dev/null || { echo "FAIL: cmake --preset default failed"; exit 1; }
listed=$(ctest --preset quick -N 2>&1) || true
if grep -q 'No tests were found' <<<"$listed" || ! grep -qE 'Total Tests: [1-9]' <<<"$listed"; then
  echo "FAIL: after run.sh's configure, the quick tier finds no test:"
  echo "$listed" | tail -5
  exit 1
fi
grep -E 'Total Tests' <<<"$listed"
