#!/usr/bin/env bash
# A real DV AVI, made by ffmpeg with the upper-case label, repaired by
# vornak-repair: the codec tag now reads dvsd, the file still decodes, and
# no byte changed but the label bytes.
set -euo pipefail
repair=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ffmpeg -v error -f lavfi -i testsrc=size=720x576:rate=25 -t 1 \
       -c:v dvvideo -pix_fmt yuv420p -vtag DVSD clip.avi
tag() { ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of csv=p=0 "$1"; }
[ "$(tag clip.avi)" = DVSD ] || { echo "ffmpeg did not write the DVSD label"; exit 1; }
cp clip.avi before.avi

out=$("$repair" clip.avi)
[ "$out" = "Updated 2 DVSD->dvsd in clip.avi" ] || { echo "unexpected report: $out"; exit 1; }
[ "$(tag clip.avi)" = dvsd ] || { echo "codec tag is $(tag clip.avi), not dvsd"; exit 1; }
ffmpeg -v error -xerror -i clip.avi -f null - || { echo "the repaired file does not decode"; exit 1; }

[ "$(stat -c %s clip.avi)" = "$(stat -c %s before.avi)" ] || { echo "the length changed"; exit 1; }
# cmp -l lists every differing byte: offset (from 1), old and new, in octal.
expected=$'113 104 144\n114 126 166\n115 123 163\n116 104 144\n189 104 144\n190 126 166\n191 123 163\n192 104 144'
actual=$(cmp -l before.avi clip.avi | awk '{print $1, $2, $3}' || true)
[ "$actual" = "$expected" ] || { echo "bytes other than the labels changed:"; echo "$actual" | head; exit 1; }
echo "repaired a real DV AVI: tag dvsd, decodes, only the 8 label bytes changed"
