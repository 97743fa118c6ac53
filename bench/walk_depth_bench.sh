#!/usr/bin/env bash
# vornak-repair -r over one labelled file at the bottom of a chain of
# nested folders, at several depths: time and peak memory should grow in
# proportion to the depth. The floor is the same walk by find(1), which
# holds nothing but its own descriptors.
#   bench/walk_depth_bench.sh build/bench/cli/vornak-repair [DEPTH]...
set -euo pipefail
program=$1
shift
depths=("${@:-1000 10000 40000}")
work=$(mktemp -d)
trap 'python3 - "$work" <<<"$remove_chain"; rm -rf "$work"' EXIT
# Paths this deep are longer than any the system takes whole: the chain is
# made and taken down relative to descriptors.
make_chain='
import os, sys
top, depth = sys.argv[1], int(sys.argv[2])
fd = os.open(top, os.O_RDONLY)
for _ in range(depth):
    os.mkdir("d", dir_fd=fd)
    nxt = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nxt
with open(os.open("clip.avi", os.O_WRONLY | os.O_CREAT, 0o600, dir_fd=fd), "wb") as f:
    f.write(b" " * 112 + b"DVSD" + b" " * 200)
'
remove_chain='
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
while True:
    try:
        d = os.open("d", os.O_RDONLY, dir_fd=fd)
    except FileNotFoundError:
        break
    try:
        os.unlink("clip.avi", dir_fd=d)
    except FileNotFoundError:
        pass
    try:
        os.rename("d", "next", src_dir_fd=d, dst_dir_fd=fd)
        deeper = True
    except FileNotFoundError:
        deeper = False
    os.close(d)
    os.rmdir("d", dir_fd=fd)
    if not deeper:
        break
    os.rename("next", "d", src_dir_fd=fd, dst_dir_fd=fd)
'
measure() {  # prints seconds and peak KiB of the command
  /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1
}
printf '%8s  %22s  %22s\n' depth 'vornak-repair -r (s KiB)' 'find (s KiB)'
for depth in ${depths[*]}; do
  python3 - "$work" "$depth" <<<"$make_chain"
  printf '%8s  %22s  %22s\n' "$depth" "$(measure "$program" --check -r "$work")" \
    "$(measure find "$work" -name '*.avi')"
  python3 - "$work" <<<"$remove_chain"
done
