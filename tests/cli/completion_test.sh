#!/usr/bin/env bash
# vornak-repair's bash completion ($1), as bash-completion ($2) runs it:
# captures in any case of .avi, logs after --log= and --undo= (and - for
# standard input), numbers after --jobs=, and a long option that takes a
# value offered with its "=".
set -euo pipefail
completion=$(realpath "$1") framework=$2
fail() { echo "FAIL: $*"; exit 1; }
[ -r "$framework" ] || fail "bash-completion is not installed ($framework)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch clip1.avi Clip3.Avi CLIP4.AVI changes.jsonl notes.txt
mkdir tapes
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"

# Outside a completion bash refuses compopt; here it notes what was asked.
compopt() { [[ $* != *nospace* ]] || asked="$*"; }

# What completing the line $1 (the cursor at its end) offers, sorted.
offers() {
  COMP_LINE=$1 COMP_POINT=${#1}
  # As readline splits it: at blanks, and at "=" as COMP_WORDBREAKS has it.
  local line=${1//=/ = }
  read -r -a COMP_WORDS <<<"$line"
  [[ $1 == *" " || $1 == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=() asked=""
  _vornak_repair vornak-repair "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
  [ -z "$asked" ] || echo "($asked)"
}

expect() {
  local got
  got=$(offers "$1")
  [ "$got" = "$2" ] || fail "completing '$1' offered '$got', not '$2'"
}
expect "vornak-repair " "CLIP4.AVI Clip3.Avi clip1.avi tapes "
expect "vornak-repair --log=" "changes.jsonl tapes "
expect "vornak-repair --log " "changes.jsonl tapes "
expect "vornak-repair --undo=" "- changes.jsonl tapes "
expect "vornak-repair --jobs=" "1 16 2 4 8 "
expect "vornak-repair --lo" "--log= (-o nospace)"
expect "vornak-repair -- " "CLIP4.AVI Clip3.Avi clip1.avi tapes "
echo "captures in any case, logs, numbers and options are offered where each belongs"
