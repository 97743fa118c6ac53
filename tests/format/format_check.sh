#!/usr/bin/env bash
# Every C++ file of the project as clang-format writes it under the
# project's .clang-format; names each file that differs and how to mend it.
#   tests/format/format_check.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1 source=$2
cd "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
                         while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ file found in $source"; exit 1; }
# One run over all of them; each place that differs is an error line
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
status=0
report=$("$clang_format" --dry-run -Werror "${files[@]}" 2>&1) || status=$?
mapfile -t unformatted < <(grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u)
if [ $status -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
  echo "FAIL: $clang_format failed: $report"
  exit 1
fi
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "FAIL: not as clang-format writes them (mend with: $clang_format -i FILE...):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files as clang-format writes them"
