#!/usr/bin/env bash
# vornak from a terminal, with no desktop to show a window on: --help and
# --version answer and exit 0, an unknown option is a usage error (2) that
# names it, and a start without a display says what is wrong and points to
# vornak-repair (1) instead of Qt's abort. A platform asked for whose
# plugin is missing is named as such, not taken for a missing desktop.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() {
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${platform:+QT_QPA_PLATFORM=$platform} \
    "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
  set -e
}
platform=""

run --help
[ $status -eq 0 ] || fail "--help exits with $status: $(cat "$work/err")"
grep -q '^Usage: vornak ' "$work/out" || fail "--help prints no usage: $(cat "$work/out")"
run --version
[ $status -eq 0 ] || fail "--version exits with $status"
grep -q '^vornak [0-9]' "$work/out" || fail "--version prints no version: $(cat "$work/out")"
run --bogus clip.avi
[ $status -eq 2 ] || fail "an unknown option exits with $status"
grep -q "unrecognized option '--bogus'" "$work/err" || fail "the usage error names nothing: $(cat "$work/err")"
run clip.avi
[ $status -eq 1 ] || fail "without a display vornak exits with $status, not 1"
grep -q 'vornak-repair' "$work/err" || fail "without a display vornak does not point to vornak-repair: $(cat "$work/err")"
grep -qi 'reinstalling' "$work/err" && fail "Qt's own message is shown: $(cat "$work/err")"
grep -q 'no desktop' "$work/err" || fail "without a display vornak does not say so: $(cat "$work/err")"
platform=nowhere-platform run clip.avi
[ $status -eq 1 ] || fail "with a missing platform plugin vornak exits with $status, not 1"
grep -q "platform plugin \"nowhere-platform\" is not installed (QT_QPA_PLATFORM=nowhere-platform" \
  "$work/err" || fail "a missing platform plugin is not named: $(cat "$work/err")"
grep -q 'unset QT_QPA_PLATFORM' "$work/err" || fail "nothing says what to set: $(cat "$work/err")"
grep -q 'no desktop' "$work/err" && fail "a missing plugin is told as a missing desktop: $(cat "$work/err")"
echo "help, version, usage error, no display and a missing platform plugin all answered"
