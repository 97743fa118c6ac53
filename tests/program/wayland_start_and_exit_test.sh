#!/usr/bin/env bash
# Vornak natively on a Wayland desktop (sway): the disclaimer comes up
# first, then the main dialog, whose app id names the desktop entry, so a
# dock groups it under Vornak; its window menu opens from the keyboard and
# leads to the About box; Esc ends the program.
source "$(dirname "$0")/../support/real_wayland_test.sh"
program=$PROGRAM work=$WORK desktop_entry=$2
fail() { echo "FAIL: $*"; cp "$work"/*.png "$PWD" 2>/dev/null || true; exit 1; }

"$program" >"$work/log" 2>&1 &
app=$!
disclaimer=$(wl_window vornak)  # the message box carries the executable's name
[ -n "$disclaimer" ] || fail "no disclaimer box: $(cat "$work/log")"
shell=$(wl_field "$disclaimer" .shell)
[ "$shell" = xdg_shell ] || fail "the disclaimer is a $shell window, not a native one"
[ -z "$(wl_titled Vornak)" ] || fail "the main dialog showed before the disclaimer was confirmed"
wl_keys "$disclaimer" -k Return

main=$(wl_window Vornak)
[ -n "$main" ] || fail "no main dialog after the disclaimer: $(cat "$work/log")"
app_id=$(wl_field "$main" .app_id)
[ "$app_id" = "$(basename "$desktop_entry" .desktop)" ] ||
  fail "app id '$app_id', desktop entry $(basename "$desktop_entry")"

# The window menu is a popup, not a window of sway's tree: it is seen as a
# change at the dialog's top left, where it opens.
wl_shot "$main" "$work/before-menu.png"
wl_keys "$main" -M shift -k F10 -m shift
menu_shown() {
  wl_shot "$main" "$work/menu.png"
  local changed
  changed=$(compare -metric AE -crop 150x40+0+0 "$work/before-menu.png" "$work/menu.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 500 ] 2>/dev/null
}
until_true menu_shown || fail "Shift+F10 opened no window menu"
wtype -k a
about=$(wl_window "About Vornak")
[ -n "$about" ] || fail "the window menu's 'a' opened no About box"
wl_keys "$about" -k Escape
gone() { [ -z "$(wl_titled "About Vornak")" ]; }
until_true gone || fail "Esc left the About box open"

wl_end_by_escape "$main" "$work/log"
echo "natively on Wayland: the disclaimer, the main dialog, its window menu and About box, and the end on Esc"
