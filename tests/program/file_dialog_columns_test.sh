#!/usr/bin/env bash
# The file-open dialog on a real X display under a window manager: it
# opens wide enough that every column of its detail view reads whole (the
# framework's display test, $2, judges each cell against its text's width).
source "$(dirname "$0")/../support/real_x_test.sh"
framework_tests=$2
fail() { echo "FAIL: $*"; exit 1; }
# A first use: Qt keeps the dialog's last column widths in its settings.
XDG_CONFIG_HOME=$WORK/config "$framework_tests" >"$WORK/log" 2>&1 ||
  fail "$(tail -c 1500 "$WORK/log")"
grep -q '^\[  PASSED  \] 1 test' "$WORK/log" || fail "the test did not run: $(tail -c 600 "$WORK/log")"
echo "the file dialog opens with every column readable"
