#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it the way Debian
# does: lintian finds no tag at all, the manual pages render, the
# metainfo and the desktop entry validate, the icons are in place. As root,
# it also installs the package, repairs a file with both programs' names
# from PATH, removes it again and finds nothing left behind.
set -euo pipefail
build=$1
appstream_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null 2>&1)
deb=$(ls "$work"/out/vornak_*.deb)

# Lintian keeps its scratch files in TMPDIR: the test's own folder.
tags=$(TMPDIR=$work lintian -EvIL +pedantic "$deb" 2>&1 || true)
echo "$tags"
# Any tag fails, down to the informational, pedantic and experimental ones
# ("N:" lines are lintian's own notes).
if grep -E '^[EWIPXOC]:' <<<"$tags"; then fail "lintian reports a tag"; fi

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share
for file in usr/bin/vornak usr/bin/vornak-repair usr/share/applications/vornak.desktop \
            "usr/share/metainfo/$appstream_id.metainfo.xml" \
            usr/share/man/man1/vornak.1.gz usr/share/man/man1/vornak-repair.1.gz \
            usr/share/doc/vornak/copyright usr/share/doc/vornak/changelog.gz \
            usr/share/bash-completion/completions/vornak-repair; do
  [ -e "$work/root/$file" ] || fail "missing from the package: $file"
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/vornak.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size: $icon"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "no Qt dependency recorded"
# A Wayland session gets Qt's own Wayland platform, not XWayland.
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || fail "qt6-wayland is not recommended"

appstreamcli validate --no-net "$share/metainfo/$appstream_id.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate"
hints=$(desktop-file-validate "$share/applications/vornak.desktop" 2>&1)
[ -z "$hints" ] || fail "desktop entry: $hints"

# The manual page renders, and names every option that --help lists.
page=$(MANWIDTH=80 man -l "$share/man/man1/vornak-repair.1.gz" 2>/dev/null)
grep -q 'EXIT STATUS' <<<"$page" || fail "vornak-repair(1) does not render"
MANWIDTH=80 man -l "$share/man/man1/vornak.1.gz" 2>/dev/null | grep -q 'Progress' ||
  fail "vornak(1) does not render"
for option in $("$work/root/usr/bin/vornak-repair" --help | grep -oE -- '--?[a-z][a-z-]*'); do
  grep -qF -- "$option" <<<"${page//‐/-}" || fail "vornak-repair(1) does not name $option"
done

clip() {
  printf '%0112d' 0 > "$1"
  printf 'DVSD' >> "$1"
  printf '%0200d' 0 >> "$1"
}
clip "$work/clip.avi"
out=$("$work/root/usr/bin/vornak-repair" "$work/clip.avi")
[ "$out" = "Updated 1 DVSD->dvsd in $work/clip.avi" ] || fail "unexpected: $out"
[ "$(dd if="$work/clip.avi" bs=1 skip=112 count=4 2>/dev/null)" = dvsd ] || fail "not repaired"

# The install round trip changes the machine's own package database: two
# test runs side by side (two checkouts) take turns at it.
if [ "$(id -u)" -eq 0 ]; then
  exec 9>/run/lock/vornak-package-test.lock
  flock 9
fi
if [ "$(id -u)" -ne 0 ] || dpkg-query -W vornak >/dev/null 2>&1; then
  echo "the package is sound (install round trip needs root and no vornak installed)"
  exit 0
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg --purge vornak >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
clip "$work/installed.avi"
[ "$(PATH=/usr/bin:/bin vornak-repair "$work/installed.avi")" = \
  "Updated 1 DVSD->dvsd in $work/installed.avi" ] || fail "installed vornak-repair"
PATH=/usr/bin:/bin command -v vornak >/dev/null || fail "vornak is not on PATH"
man -w vornak-repair >/dev/null || fail "man vornak-repair finds no page"
installed=$(dpkg -L vornak)
dpkg --purge vornak >/dev/null
for path in $installed; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "left behind: $path"
done
echo "the package installs, works from PATH and removes cleanly"
