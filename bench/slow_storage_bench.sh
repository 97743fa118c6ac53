#!/usr/bin/env bash
# vornak-repair -r over an archive on slow storage, against the floor a
# user can build from find and xargs: eight runs at a time, 50 files each,
# each one file at a time.
# The storage is SHARE: "fuse", bench/slow_fs, a FUSE pass-through whose
# every request waits DELAY microseconds (standing for a NAS); or "sshfs",
# a real share, sshfs over an OpenSSH server that this starts on the
# loopback, behind bench/delay_proxy, which holds each direction DELAY/2.
# Timed: the repair, the dry run, the undo of a logged run (the floor: the
# log cut in 40 parts, eight undone at a time), and runs naming a local
# folder of LOCAL files with the share's folder, in either order, beside
# the two alone. The same files, made again before each run; each run must
# leave every label as it should. Latency, not CPU, is what such a run
# waits on: wall time is the measure. Needs /dev/fuse (root, or
# fusermount3); sshfs needs sshfs and sshd.
#   bench/slow_storage_bench.sh build/bench [FILES] [FOLDERS] [DELAY] [SHARE] [LOCAL]
set -euo pipefail
# shellcheck source=bench/slow_storage.sh
source "$(dirname "$0")/slow_storage.sh"
build=$(cd "$1" && pwd) files=${2:-2000} folders=${3:-20} delay=${4:-1000}
share=${5:-fuse} local_files=${6:-20000}
repair=$build/cli/vornak-repair slow_fs=$build/bench/slow_fs/slow_fs
proxy=$build/bench/delay_proxy/delay_proxy
require_built "$repair" "$slow_fs" "$proxy"
make_work

mount_sshfs() {
  for program in sshfs /usr/sbin/sshd ssh-keygen; do
    command -v "$program" >/dev/null || fail "no $program for the sshfs share"
  done
  local ssh_port=$((20000 + RANDOM % 10000)) proxy_port
  proxy_port=$((ssh_port + 1))
  ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
  cp "$work/client_key.pub" "$work/authorized_keys"
  cat >"$work/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $ssh_port
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
StrictModes no
UsePAM no
PasswordAuthentication no
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp
EOF
  mkdir -p /run/sshd
  /usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
  pids+=($!)
  "$proxy" "$proxy_port" "$ssh_port" $((delay / 2)) &
  pids+=($!)
  sleep 0.5
  sshfs -p "$proxy_port" "$(id -un)@127.0.0.1:$work/source" "$mount" \
    -o IdentityFile="$work/client_key",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null \
    -o dir_cache=no,LogLevel=ERROR || fail "sshfs could not mount $mount: $(cat "$work/sshd.log")"
}

case $share in
  fuse) "$slow_fs" "$work/source" "$mount" "$delay" -o default_permissions ||
          fail "slow_fs could not mount $mount" ;;
  sshfs) mount_sshfs ;;
  *) fail "SHARE is fuse or sshfs, not $share" ;;
esac
wait_mounted

per_folder=$((files / folders))
# An archive of COUNT files in FOLDERS folders below DIR, as it was before
# any repair.
make_tree() {
  local dir=$1 count=$2 each
  each=$((count / folders))
  rm -rf "$dir"
  for folder in $(seq -w 1 "$folders"); do
    mkdir -p "$dir/$folder"
    for clip in $(seq -w 1 "$each"); do
      printf '%0112dDVSD%0200d' 0 0 >"$dir/$folder/clip$clip.avi"
    done
  done
}
make_archive() { make_tree "$work/source/tapes" "$files"; }
# How many files below DIR still hold their label (with L: no longer).
left_with() {
  { grep -r"${2:-l}" --include='*.avi' DVSD "$1" || true; } | wc -l
}
all_repaired() {
  local left
  left=$(left_with "$work/source/tapes")
  [ "$left" = 0 ] || fail "$1 left $left files unrepaired"
}
# Eight runs at a time, each one file at a time (on FUSE a run by itself
# would go side by side).
pipeline() {
  find "$mount/tapes" -name '*.avi' -print0 | xargs -0 -P 8 -n 50 "$repair" -j 1 "$@"
}

# The three times of a job ($1: "" for the repair, or its option), and
# ours against the floor.
report() {
  local job=$1 floor=$2 ours=$3 serial=$4 floor_name=${5:-} ratio met
  floor_name=${floor_name:-"find | xargs -0 -P 8 -n 50 vornak-repair -j 1${job:+ $job}"}
  printf '  %-48s %s s\n' "$floor_name" "$floor" \
    "vornak-repair${job:+ $job} -r" "$ours" "vornak-repair${job:+ $job} -j 1 -r" "$serial"
  ratio=$(awk -v o="$ours" -v f="$floor" 'BEGIN { printf "%.2f", o / f }')
  met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.25) ? "met" : "NOT met" }')
  echo "vornak-repair${job:+ $job} -r / xargs -P 8: $ratio  [<= 1.25: $met]"
}

echo "$files files in $folders folders on $share, ${delay} us a request:"
make_archive
floor=$(timed pipeline)
all_repaired "find | xargs -P 8"
make_archive
ours=$(timed "$repair" -r "$mount/tapes")
all_repaired "vornak-repair -r"
make_archive
serial=$(timed "$repair" -j 1 -r "$mount/tapes")
all_repaired "vornak-repair -j 1 -r"
report "" "$floor" "$ours" "$serial"

# The dry run over the same archive, as an archivist rehearses each run:
# the same floor with --check.
make_archive
check_floor=$(timed pipeline --check)
check_ours=$(timed "$repair" --check -r "$mount/tapes")
check_serial=$(timed "$repair" --check -j 1 -r "$mount/tapes")
report --check "$check_floor" "$check_ours" "$check_serial"

# The undo of a logged repair of the archive; the floor undoes the same
# log cut in 40 parts, eight parts at a time, each one file at a time.
logged() {
  make_archive
  rm -f "$work/changes.jsonl" "$work"/part.*
  "$repair" -r --log="$work/changes.jsonl" "$mount/tapes" >/dev/null
  all_repaired "the logged repair"
}
all_restored() {
  local left
  left=$(left_with "$work/source/tapes" L)
  [ "$left" = 0 ] || fail "$1 left $left files repaired"
}
undo_parts() {
  split -n l/40 -d "$work/changes.jsonl" "$work/part."
  printf '%s\0' "$work"/part.* | xargs -0 -P 8 -I{} "$repair" -j 1 --undo={}
}
logged
undo_floor=$(timed undo_parts)
all_restored "the parts' undo"
logged
undo_ours=$(timed "$repair" --undo="$work/changes.jsonl")
all_restored "vornak-repair --undo"
logged
undo_serial=$(timed "$repair" -j 1 --undo="$work/changes.jsonl")
all_restored "vornak-repair -j 1 --undo"
printf '  %-48s %s s\n' "xargs -P 8 over 40 parts of the log, -j 1 each" "$undo_floor" \
  "vornak-repair --undo" "$undo_ours" "vornak-repair -j 1 --undo" "$undo_serial"
awk -v o="$undo_ours" -v f="$undo_floor" 'BEGIN { r = o / f;
  printf "vornak-repair --undo / xargs -P 8: %.2f  [<= 1.25: %s]\n", r, r <= 1.25 ? "met" : "NOT met" }'

# A local folder and the share's folder in one run, each in its own
# storage's way, beside the two alone.
make_local() { make_tree "$work/local/tapes" "$local_files"; }
local_left() {
  local left
  left=$(left_with "$work/local/tapes")
  [ "$left" = 0 ] || fail "$1 left $left local files unrepaired"
}
make_local
alone_local=$(timed "$repair" -r "$work/local/tapes")
local_left "the local run"
make_archive
alone_share=$(timed "$repair" -r "$mount/tapes")
all_repaired "the share's run"
make_local && make_archive
local_first=$(timed "$repair" -r "$work/local/tapes" "$mount/tapes")
local_left "local, then the share" && all_repaired "local, then the share"
make_local && make_archive
share_first=$(timed "$repair" -r "$mount/tapes" "$work/local/tapes")
local_left "the share, then local" && all_repaired "the share, then local"
printf '  %-48s %s s\n' "vornak-repair -r, $local_files local files alone" "$alone_local" \
  "vornak-repair -r, the share's folder alone" "$alone_share" \
  "vornak-repair -r local share" "$local_first" "vornak-repair -r share local" "$share_first"
awk -v a="$alone_local" -v b="$alone_share" -v l="$local_first" -v s="$share_first" 'BEGIN {
  sum = a + b
  printf "local then share / both alone: %.2f  [<= 1.15: %s]\n", l / sum, l / sum <= 1.15 ? "met" : "NOT met"
  printf "share then local / both alone: %.2f  [<= 1.15: %s]\n", s / sum, s / sum <= 1.15 ? "met" : "NOT met" }'
