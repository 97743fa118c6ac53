#!/usr/bin/env bash
# Installs what is needed, builds Vornak and runs every test: once in the
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" -DVORNAK_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel 2
done
