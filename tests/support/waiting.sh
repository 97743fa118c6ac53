# What tests that drive windows wait with, on any display: a state polled
# for, never a fixed pause, and a failing command that names itself.
# Source it; it starts nothing.

# Under `set -e` a command that fails outside the test's own checks (an
# xdotool or import call on a window gone meanwhile) would end the test
# without a word: it says which command it was, where, and its status. The
# -e test keeps it quiet where a failure ends nothing: in conditions, which
# bash exempts anyway, and in command substitutions, which run without -e.
set -o errtrace
trap 'status=$?; [[ $- != *e* ]] || echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND (exit $status)"' ERR

# Waits on a state, never for a fixed time: polls COMMAND every tenth of a
# second until it succeeds (true) or X_WAIT seconds (default 90) have passed
# (false). The bound is generous: a first start of Wine on a loaded machine
# takes tens of seconds, and a test that must have the state fails naming
# what it waited for (`until_true ... || fail "..."`).
until_true() {
  local deadline=$((SECONDS + ${X_WAIT:-90}))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The program started in the background as $app (if any) is still running.
app_runs() { [ -z "${app:-}" ] || kill -0 "$app" 2>/dev/null; }

