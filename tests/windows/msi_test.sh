#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator would use it:
# silent install, the files, the Start-menu and "Send to" shortcuts and the
# uninstall entry where Windows keeps them, the installed vornak-repair.exe
# run, an older version replaced by an upgrade, and a silent removal that
# leaves no file, shortcut or registry key behind.
#   tests/windows/msi_test.sh WINE_RUN MSI WXS VERSION
set -euo pipefail
wine_run=$1 msi=$2 wxs=$3 version=$4
prefix=${VORNAK_WINEPREFIX:?the Wine prefix}
build=$(dirname "$msi")
work=$(mktemp -d)
trap 'rm -rf "$work" "$build/vornak-older.wxs" "$build/vornak-older.msi"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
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
shortcuts() { find "$prefix/drive_c" -iname '*.lnk' 2>/dev/null | grep -i vornak || true; }

# What an earlier run that failed half-way left goes first.
for key in $(uninstall_entries); do msiexec /x "${key##*\\}" /qn || true; done

# An older version first, to be replaced by the upgrade. (Windows Installer
# compares only the first three fields of a version.)
sed "s/Version=\"$version\"/Version=\"0.9.0.0\"/" "$wxs" >"$build/vornak-older.wxs"
(cd "$build" && wixl -a x64 -o vornak-older.msi vornak-older.wxs)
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
shortcuts | grep -qi "SendTo/Vornak" || fail "no Send to entry: $(shortcuts)"
# No working folder of the program's own: the first file dialog opens
# where the system chooses for the user, not in Program Files (a shell
# link's flags, at byte 20, hold 0x10 when it names a working folder).
while read -r link; do
  flags=$(od -An -tu4 -j20 -N4 "$link" | tr -d ' ')
  [ $((flags & 16)) -eq 0 ] || fail "$link sets a working folder"
done < <(shortcuts)

# The installed program does its work.
head -c 112 /dev/zero >"$work/clip.avi"
printf 'DVSD' >>"$work/clip.avi"
head -c 100 /dev/zero >>"$work/clip.avi"
out=$("$wine_run" 'C:\Program Files\Vornak\vornak-repair.exe' "$(windows_path "$work/clip.avi")" </dev/null 2>&1 | tr -d '\r')
[ "$out" = "Updated 1 DVSD->dvsd in $(windows_path "$work/clip.avi")" ] || fail "the installed program said: $out"

msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec /x /qn failed"
[ ! -e "$installed" ] || fail "Program Files\\Vornak is left: $(ls "$installed")"
[ -z "$(shortcuts)" ] || fail "shortcuts are left: $(shortcuts)"
[ -z "$(uninstall_entries)" ] || fail "the uninstall entry is left"
if "$wine_run" reg query 'HKLM\Software\Vornak' </dev/null >/dev/null 2>&1; then
  fail "HKLM\\Software\\Vornak is left"
fi
echo "installed, upgraded, ran and removed without a trace"
