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


# The processes started by process $1, and theirs, but for process $2 and
# its own: one a line with its state and what it waits in (the kernel's
# wait channel).
descendants_of() {
  ps -eo pid=,ppid=,stat=,wchan:24=,etime=,args= | awk -v root="$1" -v skip="$2" '
    { line[$1] = $0; parent[$1] = $2 }
    END {
      for (p in line) {
        if (p == skip || parent[p] == skip) continue
        for (q = parent[p]; q != ""; q = parent[q]) if (q == root) { print line[p]; break }
      }
    }'
}

# A test still running after $1 seconds fails there, before CTest's own
# timeout ends it without a word, and says where it was: its processes,
# each with what it waits in, and the end of every log in the folders that
# follow $1 (a compositor's, a recorder's, the program's output). It ends
# them, so the test's EXIT trap cleans up as after any failure; that trap
# should end $WATCHDOG.
fail_if_running_after() {
  local bound=$1 test_pid=$$
  shift
  trap 'exit 1' TERM
  (
    trap - ERR EXIT
    # Ended early (the test is over), it ends its sleep too, which would
    # otherwise linger with the test's output open and keep CTest waiting.
    local sleeper
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$bound" </dev/null >/dev/null 2>&1 &
    sleeper=$!
    wait "$sleeper"
    trap - TERM
    echo "FAIL: the test still runs after $bound s; its processes:"
    descendants_of "$test_pid" "$BASHPID"
    find "$@" -maxdepth 2 -type f \( -name log -o -name '*.log' \) 2>/dev/null |
      while read -r log; do echo "-- the end of $log:"; tail -c 1500 "$log"; echo; done
    kill -TERM "$test_pid"
    descendants_of "$test_pid" "$BASHPID" | awk '{ print $1 }' | xargs -r kill -TERM 2>/dev/null
  ) &
  WATCHDOG=$!
}

# Ends processes $@ and waits for them, so the next test never meets them
# still leaving; one that outlives a TERM by 10 s is killed.
end_and_wait() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  all_gone() { local pid; for pid in "$@"; do ! kill -0 "$pid" 2>/dev/null || return 1; done; }
  X_WAIT=10 until_true all_gone "$@" || kill -KILL "$@" 2>/dev/null || true
  wait "$@" 2>/dev/null || true
}
