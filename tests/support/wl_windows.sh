# Shell helpers for tests that drive a program's windows on the sway desktop
# of wayland_desktop.sh: windows are found in sway's tree (swaymsg, jq),
# keys typed by wtype, pictures taken by grim. Source it after
# waiting.sh; it starts nothing.

# The windows titled exactly $1, as sway's container ids.
wl_titled() {
  swaymsg -t get_tree 2>/dev/null |
    jq -r --arg title "$1" '.. | objects | select(.pid? != null and .name == $title) | .id'
}

# The first window titled $1 once it is drawn, waiting for it as until_true
# does; nothing if none came, or as soon as the program $app has ended
# without showing it. A window stands in sway's tree a moment before its
# first picture reaches the output, which shows sway's dark background
# there meanwhile; the dialogs are light.
wl_window() {
  local id=""
  first_titled() { id=$(wl_titled "$1" | head -n 1); [ -n "$id" ] || ! app_runs; }
  until_true first_titled "$1" || true
  [ -n "$id" ] || return 0
  drawn() {
    local light
    light=$(wl_shot "$id" - | convert - -colorspace Gray -format '%[fx:mean]' info:)
    awk -v light="$light" 'BEGIN { exit !(light > 0.5) }'
  }
  until_true drawn || true
  echo "$id"
}

# A field of window $1 in sway's tree, by a jq path such as `.app_id`.
wl_field() {
  swaymsg -t get_tree | jq -r --argjson id "$1" ".. | objects | select(.id? == \$id) | $2"
}

# X, Y, WIDTH and HEIGHT of a window's own area on the output, in the
# output's logical pixels, whatever border sway draws round it.
wl_geometry_of() {
  local geometry
  geometry=$(wl_field "$1" '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"')
  read -r X Y WIDTH HEIGHT <<<"$geometry"
}

# Gives window $1 the keyboard, then types the wtype arguments that follow.
wl_keys() {
  local id=$1
  shift
  swaymsg "[con_id=$id] focus" >/dev/null
  focused() { [ "$(wl_field "$id" .focused)" = true ]; }
  until_true focused || fail "window $id never got the keyboard"
  wtype "$@"
}

# A picture of window $1's own area into file $2, at the output's scale.
wl_shot() {
  wl_geometry_of "$1"
  grim -g "$X,$Y ${WIDTH}x$HEIGHT" "$2"
}

# Confirms the disclaimer of the program $app and sets MAIN to the main
# dialog's window. $1 is the program's output, shown if no disclaimer comes.
wl_pass_disclaimer() {
  local disclaimer
  disclaimer=$(wl_window vornak)
  [ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$1")"
  wl_keys "$disclaimer" -k Return
  MAIN=$(wl_window Vornak)
  [ -n "$MAIN" ] || fail "no main dialog: $(cat "$1")"
}

# The program $app ended with status 0 once window $1 is sent Esc. $2 is
# the program's output, shown if not.
wl_end_by_escape() {
  wl_keys "$1" -k Escape
  # Bounded, so a program that does not end fails the test, never hangs it.
  ended() { ! kill -0 "$app" 2>/dev/null; }
  until_true ended || fail "Esc did not end the program: $(tail -c 300 "$2")"
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" = 0 ] || fail "the program ended with status $status: $(tail -c 300 "$2")"
}

# Records window $1's own area into $2 (a Matroska file) as $RECORDER: a
# frame each time the compositor draws it anew, every frame a user saw.
# Sets WIDTH and HEIGHT to the frames' size, even, as the encoder takes
# them; $2.log keeps what the recorder said.
wl_record() {
  local log=$2.log
  wl_geometry_of "$1"
  WIDTH=$((WIDTH / 2 * 2)) HEIGHT=$((HEIGHT / 2 * 2))
  wf-recorder -g "$X,$Y ${WIDTH}x$HEIGHT" -c png -x rgb24 -f "$2" </dev/null >"$log" 2>&1 &
  RECORDER=$!
  recording() { grep -q '^Output #0' "$log"; }
  until_true recording || fail "wf-recorder did not start: $(cat "$log")"
}

# Ends the recording of window $1. The recorder stops at its next frame,
# and a still window gives it none: moving the focus on does.
wl_stop_recording() {
  local window=$1
  kill -INT "$RECORDER"
  stopped() { ! kill -0 "$RECORDER" 2>/dev/null || { wl_keys "$window" -k Tab; false; }; }
  X_WAIT=20 until_true stopped || fail "wf-recorder did not stop"
  wait "$RECORDER" || true
  RECORDER=""
}
