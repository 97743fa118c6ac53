#!/usr/bin/env bash
# Each function a program loads late (a delay import) is called through a
# slot that must point at the stub that loads its DLL. A slot left 0 (the
# i686 linker drops stubs that nothing names) crashes the program at the
# first call; this reads every such slot of the built programs.
set -euo pipefail
source "$(dirname "$0")/delay_slots.sh"
objdump=$1
shift
status=0
for program in "$@"; do
  slots=0
  while read -r address size name; do
    slots=$((slots + 1))
    end=$(printf '0x%x' $((address + size)))
    bytes=$("$objdump" -s --start-address="$address" --stop-address="$end" "$program" |
      sed -n 's/^ [0-9a-f]\+ \(\([0-9a-f]\{2,8\} \)\{1,4\}\).*/\1/p' | tr -d ' \n')
    if [ -z "$bytes" ] || [ -z "${bytes//0/}" ]; then
      echo "$program: the delay slot of $name at $address is empty"
      status=1
    fi
  done < <(delay_slots "$program")
  if [ $slots -eq 0 ]; then
    echo "$program: no delay slot found in $program.map"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every delay slot filled: $*"
exit $status
