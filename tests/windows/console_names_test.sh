#!/usr/bin/env bash
# vornak-repair.exe on a console window: a name outside any one legacy code
# page shows as it is (Wine's console stands for the Windows one, under a
# terminal that `script` provides).
#   tests/windows/console_names_test.sh WINE_RUN PROGRAM
set -euo pipefail
wine_run=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name='Ferien_日本語.avi'
script -qc "$(printf '%q ' "$wine_run" "$program" "$name")" "$work/console" >/dev/null 2>&1 </dev/null || true
# What the console showed, without its cursor and colour sequences.
shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console" | tr -d '\r' | grep 'vornak-repair:' || true)
[ "$shown" = "vornak-repair: $name: No such file or directory" ] ||
  { echo "FAIL: the console showed: $shown"; exit 1; }
echo "the console shows the name as it is"
