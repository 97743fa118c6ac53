#!/usr/bin/env bash
# Every file and folder the README links to, and every repository path it
# names in backquotes, exists; every preset it names is one of
# CMakePresets.json's.
#   tests/readme/files_named_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
fail=0
while read -r target; do
  [ -e "$target" ] || { echo "FAIL: README links to $target, which does not exist"; fail=1; }
done < <(grep -oE '\]\([^)#]+\)' README.md | sed -E 's/^\]\(//; s/\)$//' | grep -v '://' | sort -u)
while read -r path; do
  [ -e "$path" ] || { echo "FAIL: README names $path, which does not exist"; fail=1; }
done < <(grep -oE '`(engine|cli|ui|framework|utf16|res|packaging|tests|bench|scripts|docs)/[^` ]*`' README.md |
           tr -d '`' | sort -u)
while read -r preset; do
  grep -q "\"name\": \"$preset\"" CMakePresets.json ||
    { echo "FAIL: README names the preset $preset, which CMakePresets.json has not"; fail=1; }
done < <(grep -oE -- '--preset [a-z0-9-]+' README.md | cut -d' ' -f2 | sort -u)
[ $fail -eq 0 ] && echo "every file and preset the README names exists"
exit $fail
