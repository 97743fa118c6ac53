#!/usr/bin/env bash
# Makes ROOT (default build/i386-root): a 32-bit Debian 12 root folder with
# 32-bit Wine, and qemu-i386 from bookworm-backports beside it as
# ROOT/.qemu-i386, for scripts/wine/i386-run.sh; both from the Debian archive that
# the machine's own apt sources name. Nothing is installed on the host
# for it: qemu comes through a private apt configuration, the root is made
# by mmdebstrap inside a user namespace with a binfmt_misc of its own.
# Does nothing when ROOT is already complete. Exits with 77 and says why
# when this machine cannot run it (not root, no user namespaces, or a
# Linux older than 6.7, whose binfmt_misc is the whole machine's).
#   scripts/i386-root.sh [ROOT]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build/i386-root}
mkdir -p "$(dirname "$root")"
root=$(cd "$(dirname "$root")" && pwd)/$(basename "$root")
[ -f "$root/.complete" ] && exit 0
cannot() { echo "i386 root: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || cannot "making it takes root (mmdebstrap maps every user id)"
unshare --user --map-root-user --mount \
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
  cannot "no binfmt_misc of a user namespace's own here (Linux $(uname -r); 6.7 or later needed)"

# The Debian archive this machine's apt takes bookworm from (a mirror or a
# proxy of its own, as the case may be), in either form apt reads: the
# one-line sources.list and the deb822 *.sources files.
machine_archive() {
  local etc=${1:-/etc/apt}
  {
    cat "$etc/sources.list" "$etc"/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                         if ($(i + 1) == "bookworm") print $i }'
    for file in "$etc"/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           { uri = ""; suites = ""; deb = 0; enabled = 1
             for (n = 1; n <= NF; n++) {
               if ($n ~ /^#/) continue
               if ($n ~ /^Types:/ && $n ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1
               if ($n ~ /^Enabled:[[:space:]]*no/) enabled = 0
               if ($n ~ /^URIs:/) { split($n, word, /[[:space:]]+/); uri = word[2] }
               if ($n ~ /^Suites:/) suites = " " substr($n, 8) " "
             }
             if (deb && enabled && uri != "" && suites ~ /[[:space:]]bookworm[[:space:]]/) print uri }' "$file"
    done
  } | head -n 1
}
archive=$(machine_archive)
[ -n "$archive" ] || {
  echo "i386 root: no Debian 12 (bookworm) archive in this machine's apt sources" \
       "(/etc/apt/sources.list, /etc/apt/sources.list.d): add the one this machine uses" >&2
  exit 1
}

rm -rf "$root"
mkdir -p "$root.apt/lists/partial" "$root.apt/cache/archives/partial"
apt=$(cd "$root.apt" && pwd)
echo "deb $archive bookworm-backports main" >"$apt/sources.list"
options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
         -o APT::Sandbox::User=root)
echo "i386 root: qemu-user from bookworm-backports"
apt-get -qq "${options[@]}" update
(cd "$apt" && apt-get -qq "${options[@]}" download qemu-user)
dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$apt/qemu-i386"
chmod +x "$apt/qemu-i386"

# mmdebstrap runs the packages' i386 scripts under qemu, as every user id
# they ask for: ids 0-65535 are mapped as they are, written from outside
# once the namespace exists.
echo "i386 root: Debian 12 with 32-bit Wine (some minutes)"
fifo=$(mktemp -u)
mkfifo "$fifo"
unshare --user --mount --pid --fork --mount-proc sh -c 'read -r _ <"$0"; exec "$@"' "$fifo" \
  scripts/wine/i386-binfmt.sh "$apt/qemu-i386" \
  mmdebstrap --quiet --mode=root --arch=i386 --variant=essential \
  --include=wine32 bookworm "$root" "$archive" &
namespace=$!
while [ "$(readlink /proc/$namespace/ns/user)" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
echo "0 0 65536" >/proc/$namespace/uid_map
echo "0 0 65536" >/proc/$namespace/gid_map
echo go >"$fifo"
rm -f "$fifo"
wait $namespace
mv "$apt/qemu-i386" "$root/.qemu-i386"
rm -rf "$apt"
touch "$root/.complete"
echo "i386 root: ready in $root"
