# What every test that drives Vornak in a real X window starts from: the
# program ($1, as PROGRAM), a scratch folder (WORK), a private desktop with
# openbox, the window helpers, and an end that stops the programs started
# as $app and $helper_app (and a recorder as $RECORDER), the desktop and the folder. Source it first thing; define `fail`
# after it.
set -euo pipefail
PROGRAM=$1
WORK=$(mktemp -d)
support=$(dirname "${BASH_SOURCE[0]}")
source "$support/x_desktop.sh"
source "$support/x_windows.sh"
source "$support/main_dialog.sh"
source "$support/batch_frames.sh"
trap 'kill ${WATCHDOG:-} ${app:-} ${helper_app:-} ${RECORDER:-} 2>/dev/null || true; x_desktop_stop; rm -rf "$WORK"' EXIT
x_desktop_start
# CTest gives a window test 300 s.
fail_if_running_after 270 "$WORK"
