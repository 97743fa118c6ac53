#!/usr/bin/env bash
# A Windows program of ours must run on a bare Windows: it may import
# system DLLs only, none of MinGW's or ours. And text crosses into Windows
# as UTF-16 only: no ANSI (...A) function is imported but the few the
# runtime and the delay-load helper call with names they spell themselves
# (a DLL's, an unnamed event's), which never hold a user's text.
set -euo pipefail
source "$(dirname "$0")/delay_slots.sh"
objdump=$1
shift
status=0
for program in "$@"; do
  # With those loaded late (delay imports), which only the link map names.
  delayed=$( { grep -o 'lib[A-Za-z0-9]*_delay\.a(' "$program.map" 2>/dev/null || true; } | sed 's/^lib//; s/_delay.a($/.dll/' | sort -u)
  for dll in $("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p') $delayed; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | user32.dll | gdi32.dll | comdlg32.dll | shell32.dll | \
        advapi32.dll | comctl32.dll | ole32.dll | oleacc.dll | ntdll.dll) ;;
      *) echo "$program imports $dll"; status=1 ;;
    esac
  done
  # The functions imported, those loaded late among them by their slots'
  # names, undecorated.
  functions=$( { "$objdump" -p "$program" | awk '/^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print $3 }'
                 { delay_slots "$program" 2>/dev/null || true; } |
                   awk '{ sub(/^_*imp_+/, "", $3); sub(/@[0-9]+$/, "", $3); print $3 }'
               } | sort -u)
  [ -n "$functions" ] || { echo "$program: no imported function read"; status=1; }
  for function in $(grep -E '[a-z0-9]A$' <<<"$functions" || true); do
    case "$function" in
      CreateEventA | CreateSemaphoreA | OutputDebugStringA | GetModuleHandleA | LoadLibraryA) ;;
      *) echo "$program imports the ANSI $function"; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] && echo "only system DLLs, and no ANSI call that carries text: $*"
exit $status
