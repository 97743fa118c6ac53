#!/usr/bin/env bash
# The options vornak-repair's --help names are the ones its manual page
# describes and its bash completion offers: three lists written for three
# readers, held to one another here; and every option the README's examples
# use is one of them.
#   tests/cli/options_everywhere_test.sh PROGRAM MAN_PAGE COMPLETION README
set -euo pipefail
program=$1 man=$2 completion=$3 readme=$4
fail() { echo "FAIL: $*"; exit 1; }
options() { grep -oE -- '(^|[ ,"])--?[a-zA-Z][a-z-]*' | tr -d ' ,"' | sort -u; }

help=$("$program" --help) || fail "$program --help failed"
from_help=$(grep -E '^  +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | options)
# Each option's entry opens with .TP and the option's line under it.
from_man=$(sed -n '/^\.TP/{n;p}' "$man" | sed 's/\\-/-/g' | grep -E '^\.B[RI]? +-' | options)
from_completion=$(tr '\n' ' ' <"$completion" | grep -oE "compgen -W '[^']*'" |
                  sed -E "s/^compgen -W '//; s/'$//" | tr ' ' '\n' | options)
# The README's commands: a cluster of short options (-rp) is each of them.
from_readme=$(grep -E '^[^ ]*vornak-repair ' "$readme" | sed 's/#.*//' | tr ' ' '\n' |
              grep -E '^--?[a-zA-Z]' | sed -E 's/=.*//' |
              while read -r option; do
                if [[ $option == --* ]]; then echo "$option"
                else for ((i = 1; i < ${#option}; i++)); do echo "-${option:i:1}"; done; fi
              done | sort -u)
[ -n "$from_help" ] || fail "no option read from --help"
same() {
  [ "$2" = "$from_help" ] && return
  echo "FAIL: the $1 does not name the options --help names (< --help, > $1):"
  diff <(echo "$from_help") <(echo "$2") || true
  exit 1
}
same "manual page" "$from_man"
same "bash completion" "$from_completion"
[ -n "$from_readme" ] || fail "no option read from the README's commands"
unknown=$(comm -13 <(echo "$from_help") <(echo "$from_readme"))
[ -z "$unknown" ] || fail "the README uses options --help does not name: $unknown"
echo "$(wc -l <<<"$from_help") options, the same in --help, the manual page and the completion;" \
     "the README's $(wc -l <<<"$from_readme") among them"
