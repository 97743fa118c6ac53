#!/usr/bin/env bash
# The options vornak-repair's --help names are the ones its manual page
# describes, its bash completion offers and the README's table shows (less
# --help and --version): four lists written for four readers, held to one
# another here.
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
# The table's rows open with the options in backquotes.
from_readme=$({ grep -E '^\| `-' "$readme" | cut -d'|' -f2 | tr -d '`'; echo "-h --help --version"; } |
              tr ' ' '\n' | options)
[ -n "$from_help" ] || fail "no option read from --help"
same() {
  [ "$2" = "$from_help" ] && return
  echo "FAIL: the $1 does not name the options --help names (< --help, > $1):"
  diff <(echo "$from_help") <(echo "$2") || true
  exit 1
}
same "manual page" "$from_man"
same "bash completion" "$from_completion"
same "README's table of options" "$from_readme"
echo "$(wc -l <<<"$from_help") options, the same in --help, the manual page, the completion and the README"
