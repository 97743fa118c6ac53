#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator would use it:
# silent install, the files, the Start-menu shortcut, Explorer's verb and
# the uninstall entry where Windows keeps them, the installed
# vornak-repair.exe run, a selection of files and a folder handed to one
# installed Vornak.exe through the verb, as Explorer does, an older version
# replaced by an upgrade, and a silent removal that leaves no file,
# shortcut or registry key behind. Run on a display of its own
# (tests/support/with_wine_display.sh).
#   tests/windows/msi_test.sh WINE_RUN MSI WXS VERSION VERB_CLIENT
set -euo pipefail
wine_run=$1 msi=$2 wxs=$3 version=$4 verb_client=$5
build=$(dirname "$msi")
work=$(mktemp -d)
fail() { echo "FAIL: $*"; exit 1; }
# A prefix of its own, made here as the build makes one: the install and
# the verb's first use then come in the Wine session that made the prefix,
# as a new user's do, with no restart of its server in between.
wine_server=$(dirname "$wine_run")/wine-server.sh
export VORNAK_WINEPREFIX=$build/installer-wine-prefix
prefix=$VORNAK_WINEPREFIX
trap '"$wine_server" stop; rm -rf "$work" "$prefix" "$build/vornak-older.wxs" "$build/vornak-older.msi"' EXIT
rm -rf "$prefix"
"$wine_server" start || fail "no Wine prefix made at $prefix"
[ -d "$prefix/drive_c/windows/system32" ] || fail "wineboot made no Windows folder in $prefix"
# Wine's menu builder would copy the shortcut and its icons into the user's
# own menus; nothing of a test may land there.
touch "$work/started"
in_home() {
  find "$HOME/.local/share/applications" "$HOME/.local/share/icons" "$HOME/.local/share/desktop-directories" \
    "$HOME/.config/menus" -newer "$work/started" \( -iname '*vornak*' -o -ipath '*/wine/*' \) 2>/dev/null || true
}
windows_path() { echo "Z:${1//\//\\}"; }
msiexec() { "$wine_run" msiexec "$@" </dev/null >/dev/null 2>&1; }
uninstall_entries() {
  "$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '/^HKEY/ { key = $0 } /DisplayName/ && /Vornak/ { print key }'
}
entry_value() {
  "$wine_run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
installed="$prefix/drive_c/Program Files/Vornak"
# Windows Installer's component rules: at most one file in a component.
crowded=$(awk '/<Component / { id = $2; files = 0 } /<File / { if (++files == 2) print id }' "$wxs")
[ -z "$crowded" ] || fail "components holding more than one file: $crowded"
clsid=$(grep -o 'CLSID\\{[^}]*}' "$wxs" | head -n 1 | cut -c 7-)
source "$(dirname "$0")/../support/x_windows.sh"
clip() {
  head -c 112 /dev/zero >"$1"
  printf 'DVSD' >>"$1"
  head -c 100 /dev/zero >>"$1"
}
labels() {
  for name in one.avi two.avi "Tape 2/three.avi"; do
    dd if="$work/selection/$name" bs=1 skip=112 count=4 2>/dev/null
  done
}
shortcuts() { find "$prefix/drive_c" -iname '*.lnk' 2>/dev/null | grep -i vornak || true; }

# An older version first, to be replaced by the upgrade. (Windows Installer
# compares only the first three fields of a version.)
sed "s/Version=\"$version\"/Version=\"0.9.0.0\"/" "$wxs" >"$build/vornak-older.wxs"
case "$msi" in *x86_64.msi) arch=x64 ;; *) arch=x86 ;; esac
(cd "$build" && wixl -a $arch -o vornak-older.msi vornak-older.wxs)
msiexec /i "$(windows_path "$build/vornak-older.msi")" /qn || fail "the older version does not install"
[ "$(uninstall_entries | wc -l)" -eq 1 ] || fail "no uninstall entry for the older version"

msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i /qn failed"
entries=$(uninstall_entries)
[ "$(echo "$entries" | wc -l)" -eq 1 ] || fail "the upgrade left $(echo "$entries" | wc -l) uninstall entries"
for file in Vornak.exe vornak-repair.exe README.txt LICENSE.txt; do
  [ -f "$installed/$file" ] || fail "$file is not in Program Files\\Vornak"
done
[ "$(entry_value "$entries" DisplayVersion)" = "$version" ] || fail "the entry's version is not $version"
[ "$(entry_value "$entries" DisplayName)" = Vornak ] || fail "the entry is not named Vornak"
[ -n "$(entry_value "$entries" Publisher)" ] || fail "the entry names no publisher"
[ -n "$(entry_value "$entries" HelpLink)" ] || fail "the entry has no help link"
shortcuts | grep -qi "Start Menu/Programs/Vornak.lnk" || fail "no Start-menu shortcut: $(shortcuts)"
# The verb is the machine's, so every user has it.
for verb in 'SystemFileAssociations\.avi\shell\Vornak.Repair' 'Directory\shell\Vornak.Repair'; do
  [ "$(entry_value "HKLM\\Software\\Classes\\$verb\\DropTarget" CLSID)" = "$clsid" ] ||
    fail "no machine-wide verb $verb"
done
# No working folder of the program's own: the first file dialog opens
# where the system chooses for the user, not in Program Files (a shell
# link's flags, at byte 20, hold 0x10 when it names a working folder).
while read -r link; do
  flags=$(od -An -tu4 -j20 -N4 "$link" | tr -d ' ')
  [ $((flags & 16)) -eq 0 ] || fail "$link sets a working folder"
done < <(shortcuts)

# The installed program does its work.
clip "$work/clip.avi"
out=$("$wine_run" 'C:\Program Files\Vornak\vornak-repair.exe' "$(windows_path "$work/clip.avi")" </dev/null 2>&1 | tr -d '\r')
[ "$out" = "Updated 1 DVSD->dvsd in $(windows_path "$work/clip.avi")" ] || fail "the installed program said: $out"

# Explorer's verb on two files and a folder: one Vornak, all three queued
# (the folder for the AVI file below it); "Go do it!" repairs them.
mkdir -p "$work/selection/Tape 2"
clip "$work/selection/one.avi"
clip "$work/selection/two.avi"
clip "$work/selection/Tape 2/three.avi"
# This prefix's Vornak.exe processes, sorted as comm wants them: another
# checkout's tests may run theirs at the same time.
source "$(dirname "$0")/../../scripts/wine/wine-processes.sh"
vornaks() { wine_processes "$prefix" Vornak.exe | sort; }
before=$(vornaks)
"$wine_run" "$verb_client" 'SystemFileAssociations\.avi\shell\Vornak.Repair' \
  "$(windows_path "$work/selection")" one.avi two.avi "Tape 2" </dev/null ||
  fail "the verb's drop target does not take the selection"
disclaimer=$(window Vornak)
[ -n "$disclaimer" ] || fail "the verb shows no Vornak"
[ "$(comm -13 <(echo "$before") <(vornaks) | wc -l)" -eq 1 ] ||
  fail "the verb did not start exactly one Vornak.exe"
xdotool key --window "$disclaimer" Return
main=""
for _ in $(seq 100); do
  main=$(window Vornak)
  [ -n "$main" ] && [ "$main" != "$disclaimer" ] && break
  sleep 0.1
done
xdotool windowfocus --sync "$main" key Tab space  # from "Select AVI's" to "Go do it!"
for _ in $(seq 100); do
  [ "$(labels)" = dvsddvsddvsd ] && break
  sleep 0.1
done
[ "$(labels)" = dvsddvsddvsd ] || fail "the selection's labels are $(labels) after Go do it!"
xdotool key --window "$main" Escape
for _ in $(seq 100); do [ -z "$(comm -13 <(echo "$before") <(vornaks))" ] && break; sleep 0.1; done

msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec /x /qn failed"
[ ! -e "$installed" ] || fail "Program Files\\Vornak is left: $(ls "$installed")"
[ -z "$(shortcuts)" ] || fail "shortcuts are left: $(shortcuts)"
[ -z "$(uninstall_entries)" ] || fail "the uninstall entry is left"
for key in 'HKLM\Software\Vornak' "HKLM\\Software\\Classes\\CLSID\\$clsid" \
           'HKLM\Software\Classes\SystemFileAssociations\.avi\shell\Vornak.Repair' \
           'HKLM\Software\Classes\Directory\shell\Vornak.Repair'; do
  if "$wine_run" reg query "$key" </dev/null >/dev/null 2>&1; then fail "$key is left"; fi
done
[ -z "$(in_home)" ] || fail "written into the user's home: $(in_home)"
echo "installed, upgraded, ran and removed without a trace"
