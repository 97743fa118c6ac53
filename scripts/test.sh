#!/usr/bin/env bash
# Installs what is needed, builds Vornak and runs every test: once in the
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and as a 64-bit Windows build under Wine twice: with the UTF-8 code page
# and with a legacy one (windows-legacy). The 32-bit Windows build is
# compiled and linked, its imports checked against Windows XP and its
# delay-load slots checked to point at their stubs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
for preset in default sanitize windows windows-legacy; do
  echo "== $preset build"
  cmake --preset "$preset" -DVORNAK_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel 2
done
echo "== windows-x86 build"
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
tests/windows/xp_imports_test.sh i686-w64-mingw32-objdump \
  build/windows-x86/cli/vornak-repair.exe build/windows-x86/ui/Vornak.exe
tests/windows/delay_slots_test.sh i686-w64-mingw32-objdump build/windows-x86/ui/Vornak.exe
