# What every test that drives Vornak natively on Wayland starts from: the
# program ($1, as PROGRAM), a scratch folder (WORK), a private sway desktop
# at scale WL_SCALE (default 1) with WL_CONFIG's lines added to its config,
# the window helpers, and an end that stops the programs started as $app
# (and a recorder as $RECORDER), the desktop and the folder. Source it
# first thing; define `fail` after it.
set -euo pipefail
# In a sanitizer build: the leaks of system libraries are suppressed by the
# library, which only a full stack names (tests/lsan.supp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
PROGRAM=$1
WORK=$(mktemp -d)
support=$(dirname "${BASH_SOURCE[0]}")
source "$support/waiting.sh"
source "$support/wayland_desktop.sh"
source "$support/wl_windows.sh"
source "$support/batch_frames.sh"
trap 'kill ${WATCHDOG:-} ${app:-} ${RECORDER:-} 2>/dev/null || true; wl_desktop_stop; rm -rf "$WORK"' EXIT
wl_desktop_start "${WL_SCALE:-1}" "${WL_CONFIG:-}"
# CTest gives a window test 300 s.
fail_if_running_after 270 "$WL_RUN" "$WORK"
