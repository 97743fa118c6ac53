#!/usr/bin/env bash
# Runs a 32-bit Linux program of an i386 root folder (made by
# scripts/i386-root.sh) on a machine that cannot run 32-bit code itself:
# under the root's qemu-i386, with every 32-bit program it starts under
# qemu too (scripts/wine/i386-binfmt.sh). Paths are looked up in the root first
# (QEMU_LD_PREFIX), so the program finds the root's libraries and the
# host's files, the build and the X socket alike.
#   scripts/wine/i386-run.sh ROOT PROGRAM [ARG]...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$1" && pwd)
shift
exec unshare --user --map-root-user --mount \
  "$here/i386-binfmt.sh" "$root/.qemu-i386" env QEMU_LD_PREFIX="$root" "$@"
