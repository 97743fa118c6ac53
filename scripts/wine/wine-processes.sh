# Sourced: which processes run in a Wine prefix, told by the WINEPREFIX in
# their environment, resolved, so `build/x` and `scripts/wine/../../build/x`
# are one prefix. Processes of other prefixes (another checkout's tests) are
# never named.
#   wine_processes PREFIX [NAME]   the ids of PREFIX's processes (those whose
#                                  name matches the pattern NAME: wineserver*)
#   wine_processes_below FOLDER    the ids of the processes of every prefix
#                                  below FOLDER

# "PID<TAB>PREFIX" for every process that has a WINEPREFIX; a process that
# ends meanwhile is simply not listed.
wine_prefix_of_each() {
  local listing
  listing=$(grep -Hasz '^WINEPREFIX=' /proc/[0-9]*/environ 2>/dev/null | tr '\0' '\n' |
            sed -n 's|^/proc/\([0-9]*\)/environ:WINEPREFIX=|\1\t|p' || true)
  [ -n "$listing" ] || return 0
  paste <(cut -f1 <<<"$listing") \
        <(cut -f2- <<<"$listing" | xargs -r -d '\n' realpath -m --)
}

wine_processes() {
  local prefix pid
  prefix=$(realpath -m -- "$1")
  wine_prefix_of_each | awk -F'\t' -v want="$prefix" '$2 == want { print $1 }' |
    while read -r pid; do
      # shellcheck disable=SC2053
      if [ -z "${2:-}" ] || [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == $2 ]]; then echo "$pid"; fi
    done
}

wine_processes_below() {
  local folder
  folder=$(realpath -m -- "$1")
  wine_prefix_of_each | awk -F'\t' -v below="$folder/" 'index($2, below) == 1 { print $1 }'
}
