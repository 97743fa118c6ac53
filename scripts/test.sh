#!/usr/bin/env bash
# Installs what is needed, builds Vornak and runs every test: once in the
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and as a 64-bit Windows build under Wine twice: with the UTF-8 code page
# and with a legacy one (windows-legacy). The 32-bit Windows build is
# compiled and linked, its imports checked against Windows XP and its
# delay-load slots checked to point at their stubs; then it runs under
# 32-bit Wine, emulated by qemu-i386 where the machine cannot run 32-bit
# code (scripts/i386-root.sh): the tests of a POSIX-thread build
# (windows-x86-test, which GoogleTest needs), and the dialog script, a
# recorded batch and the installer of the programs as shipped.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

# Every Wine server and service that a test started has ended with it.
source scripts/wine/wine-processes.sh
no_wine_left() {
  local left
  left=$(wine_processes_below "$PWD/build" | xargs -r ps -o pid=,args= -p || true)
  [ -z "$left" ] || { echo "FAILED: Wine processes left running:"; echo "$left"; exit 1; }
}

for preset in default sanitize windows windows-legacy; do
  echo "== $preset build"
  cmake --preset "$preset" -DVORNAK_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel 2 --output-on-failure
done
echo "== windows-x86 build"
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
tests/windows/xp_imports_test.sh i686-w64-mingw32-objdump \
  build/windows-x86/cli/vornak-repair.exe build/windows-x86/ui/Vornak.exe
tests/windows/delay_slots_test.sh i686-w64-mingw32-objdump build/windows-x86/ui/Vornak.exe

echo "== windows-x86-test: the 32-bit programs under 32-bit Wine"
status=0
[ -x /usr/lib/wine/wine ] || scripts/i386-root.sh || status=$?
if [ $status -eq 77 ]; then
  # Under CI every part can run: one that cannot is a failure there.
  [ "${CI:-}" = true ] && { echo "FAILED: CI cannot run the 32-bit programs (see above)"; exit 1; }
  echo "SKIPPED: no 32-bit Wine can run on this machine (see above)"
  no_wine_left
  exit 0
fi
[ $status -eq 0 ] || exit $status
cmake --preset windows-x86-test >/dev/null
cmake --build --preset windows-x86-test
# Its window tests drive the programs as shipped (build/windows-x86).
ctest --preset windows-x86-test --parallel 2 --output-on-failure
no_wine_left
