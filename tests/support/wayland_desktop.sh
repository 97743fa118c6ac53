# A private Wayland desktop for tests that drive real windows: sway on its
# headless backend (an output of 1024x700 logical pixels, software
# rendering) with a keyboard plugged in, and the clients' environment
# pointing at it (WAYLAND_DISPLAY, SWAYSOCK, Qt's Wayland platform). Source
# it after waiting.sh, call wl_desktop_start, and wl_desktop_stop from the
# EXIT trap.

# $1: the output's scale, a whole number (default 1); $2: more lines of
# sway's config.
wl_desktop_start() {
  local scale=${1:-1}
  WL_RUN=$(mktemp -d)
  WL_CLIENT_RUN=$(mktemp -d)
  printf 'output HEADLESS-1 resolution %dx%d scale %d\n%s\n' $((1024 * scale)) $((700 * scale)) "$scale" "${2:-}" >"$WL_RUN/config"
  local -a as_user=()
  # sway refuses to run as root: then it runs as nobody, in a runtime
  # folder of its own. Root's clients reach its socket all the same.
  if [ "$(id -u)" = 0 ]; then
    chown nobody "$WL_RUN" "$WL_RUN/config"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
  "${as_user[@]}" env -i PATH="$PATH" HOME="$WL_RUN" XDG_RUNTIME_DIR="$WL_RUN" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$WL_RUN/config" >"$WL_RUN/sway.log" 2>&1 &
  WL_DESKTOP_PIDS=$!
  local socket="" ipc=""
  sockets_made() {
    socket=$(find "$WL_RUN" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    ipc=$(find "$WL_RUN" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    [ -n "$socket" ] && [ -n "$ipc" ]
  }
  X_WAIT=10 until_true sockets_made || {
    echo "FAIL: sway did not start: $(tail -c 600 "$WL_RUN/sway.log")"
    return 1
  }
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc XDG_RUNTIME_DIR=$WL_CLIENT_RUN
  export QT_QPA_PLATFORM=wayland
  unset DISPLAY
  answers() { swaymsg -t get_outputs >/dev/null 2>&1; }
  X_WAIT=10 until_true answers || {
    echo "FAIL: sway does not answer on $SWAYSOCK: $(tail -c 600 "$WL_RUN/sway.log")"
    return 1
  }
  # With no input device the seat offers no keyboard, and a program gets
  # none until the first key is typed, which it then misses: a virtual
  # keyboard stays plugged in for the whole session.
  wtype -s 36000000 &
  WL_DESKTOP_PIDS="$! $WL_DESKTOP_PIDS"
  has_keyboard() { [ $(($(swaymsg -t get_seats | jq '.[0].capabilities') & 2)) != 0 ]; }
  X_WAIT=10 until_true has_keyboard || {
    echo "FAIL: sway's seat got no keyboard"
    return 1
  }
}

wl_desktop_stop() {
  # shellcheck disable=SC2086
  end_and_wait ${WL_DESKTOP_PIDS:-}
  rm -rf "${WL_RUN:-}" "${WL_CLIENT_RUN:-}"
}
