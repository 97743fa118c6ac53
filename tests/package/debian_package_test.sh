#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks that the
# vornak-repair inside it repairs a file, and that the package carries the
# dialog program, its desktop entry and its icon.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/vornak_*.deb)
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/vornak usr/bin/vornak-repair usr/share/applications/vornak.desktop \
            usr/share/icons/hicolor/32x32/apps/vornak.png; do
  [ -e "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no Qt dependency recorded"; exit 1; }

printf '%0112d' 0 > "$work/clip.avi"
printf 'DVSD' >> "$work/clip.avi"
printf '%0200d' 0 >> "$work/clip.avi"
out=$("$work/root/usr/bin/vornak-repair" "$work/clip.avi")
[ "$out" = "Updated 1 DVSD->dvsd in $work/clip.avi" ] || { echo "unexpected: $out"; exit 1; }
[ "$(dd if="$work/clip.avi" bs=1 skip=112 count=4 2>/dev/null)" = dvsd ]
echo "the packaged vornak-repair repairs files"
