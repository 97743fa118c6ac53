# Getting Vornak, started as $app, past its disclaimer to the main dialog in
# a real X window, and ending it there. Source it after x_windows.sh, with a
# `fail` function defined; it starts nothing.

# Confirms the disclaimer and sets MAIN to the main dialog's window. $1 is
# the program's output, shown if no disclaimer comes.
pass_disclaimer() {
  local disclaimer
  disclaimer=$(window vornak)
  [ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$1")"
  xdotool windowfocus --sync "$disclaimer" key Return
  MAIN=$(window Vornak)
  [ -n "$MAIN" ] || fail "no main dialog"
}

# Clicks "Go do it!" in the main dialog, $MAIN, at its place in the
# template (286, 37 of 318 by 206 dialog units).
press_go_do_it() {
  geometry_of "$MAIN"
  xdotool mousemove "$((X + 286 * WIDTH / 318))" "$((Y + 37 * HEIGHT / 206))" click 1
}

# Ends the program by Esc in its main dialog; it must exit with 0. $1 is
# the program's output, shown if not.
end_by_escape() {
  xdotool windowfocus --sync "$MAIN" key Escape
  # Bounded, so a program that does not end fails the test, never hangs it.
  ended() { ! kill -0 "$app" 2>/dev/null; }
  until_true ended || fail "Esc did not end the program: $(tail -c 300 "$1")"
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" = 0 ] || fail "the program ended with status $status: $(tail -c 300 "$1")"
}
