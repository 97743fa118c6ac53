#!/usr/bin/env bash
# Files with no label to rewrite, told apart with -v, in the repair and in
# the dry run alike: a capture repaired before, a text file named .avi, and
# a real DV AVI (ffmpeg's, its audio stream first) whose DVSD labels lie in
# its headers past the scan's reach, which stays as it is. Each run ends 0.
set -euo pipefail
repair=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ffmpeg -v error -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 \
       -t 0.2 -map 1:a -map 0:v -c:a pcm_s16le -c:v dvvideo -pix_fmt yuv420p -vtag DVSD far.avi
ffmpeg -v error -f lavfi -i testsrc=size=720x576:rate=25 -t 0.2 \
       -c:v dvvideo -pix_fmt yuv420p -vtag DVSD repaired.avi
first=$(grep -obUa DVSD far.avi | head -n 1 | cut -d: -f1)
[ -n "$first" ] || fail "ffmpeg wrote no DVSD into far.avi"
"$repair" repaired.avi >/dev/null || fail "the setup's repair failed"
echo "notes, not a capture" >text.avi
cp far.avi far.before

expected="No DVSD label within reach in repaired.avi: its labels read dvsd already
No DVSD label within reach in text.avi: not an AVI file
No DVSD label within reach in far.avi: a DVSD at byte $first of its AVI headers lies beyond the scan's reach; left as it is"
for mode in --check ""; do
  out=$("$repair" -v $mode repaired.avi text.avi far.avi) || fail "vornak-repair -v $mode ended $?"
  [ "$out" = "$expected" ] || fail "vornak-repair -v $mode said:
$out"
  [ -z "$("$repair" $mode repaired.avi text.avi far.avi)" ] || fail "without -v, $mode spoke"
done
cmp -s far.avi far.before || fail "the file with labels beyond the reach changed"
echo "repaired before, not an AVI, and labels beyond the reach: three lines, each its own"
