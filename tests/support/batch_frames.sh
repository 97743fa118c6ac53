# Watching the main dialog through a long batch in a real window: frames
# are taken while it works, and each must show the progress report's lines
# so far and exactly one highlighted row in the queue, and the report must
# follow the batch to its newest lines. Source it after
# x_windows.sh, with a `fail` function defined; it starts nothing but the
# recorder of record_batch.

# N small clips, each with one label at byte 112, in folder $1.
make_clips() {
  mkdir -p "$1"
  for i in $(seq -w 1 "$2"); do printf '%0112dDVSD%0200d' 0 0 >"$1/clip$i.avi"; done
}
label() { dd if="$1" bs=1 skip=112 count=4 2>/dev/null; }

# Starts program $1 on folder $2 as $app, its output into file $3, each of
# its label writes held 2 ms by strace, so that a batch of a few thousand
# clips lasts long enough to be looked at.
start_held_batch() {
  # A sanitizer build's leak checker cannot run under strace.
  ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=2000 \
    "$1" "$2" >"$3" 2>&1 &
  app=$!
}

# The fraction of region $2 (a crop geometry) of image $1 that is ink rather
# than background; true if more than a blank list's stray pixels.
has_ink() {
  local ink
  ink=$(convert "$1" -crop "$2" -colorspace Gray -threshold 60% -format '%[fx:1-mean]' info:)
  awk -v ink="$ink" 'BEGIN { exit !(ink > 0.01) }'
}

# How many separate bands of highlighted (blue) pixel rows region $2 of
# image $1 shows: a list with one selected row shows exactly one.
highlighted_rows() {
  local height=${2#*x}
  convert "$1" -crop "$2" +repage -resize "1x${height%%+*}!" txt:- |
    awk -F'[(),]' 'NR > 1 { blue = ($5 - $3 > 60); if (blue && !was) n++; was = blue } END { print n + 0 }'
}

# Clicks "Go do it!" in main dialog $1, then takes frames into folder $3
# until file $2, the last of the queue, is repaired; at least two frames
# must fall inside the batch. With $4, the first file of the queue, the
# frames start once it is repaired: a click given while a big folder is
# still being queued waits for the queue to be complete.
watch_batch() {
  local main=$1 last=$2 frames=$3 first_file=${4:-}
  geometry_of "$main"
  # Dialog units to the screen: the dialog is 318 by 206 units.
  ux() { echo $((X + $1 * WIDTH / 318)); }
  uy() { echo $((Y + $1 * HEIGHT / 206)); }
  # A list's inside, clear of its frame and scroll bar.
  inside() { echo "$(($(ux "$3") - $(ux "$1")))x$(($(uy "$4") - $(uy "$2")))+$(ux "$1")+$(uy "$2")"; }
  local queue report seen=0 moved=0 rows
  queue=$(inside 12 15 240 82)
  report=$(inside 11 103 240 159)
  xdotool mousemove "$(ux 286)" "$(uy 37)" click 1
  if [ -n "$first_file" ]; then
    first_repaired() { [ "$(label "$first_file")" = dvsd ]; }
    until_true first_repaired || fail "the batch did not start within ${X_WAIT:-90} s of the click"
  fi
  for frame in 1 2 3 4 5 6; do
    sleep 0.8
    import -window root "$frames/frame$frame.png"
    # Only frames taken while the batch still ran count.
    [ "$(label "$last")" = DVSD ] || break
    seen=$((seen + 1))
    has_ink "$frames/frame$frame.png" "$report" ||
      fail "frame $frame: the progress report is blank during the batch"
    rows=$(highlighted_rows "$frames/frame$frame.png" "$queue")
    [ "$rows" = 1 ] || fail "frame $frame: $rows highlighted rows in the queue"
    # The clips' lines come in sorted order, so a report that shows the
    # line added last shows other lines in each frame.
    convert "$frames/frame$frame.png" -crop "$report" +repage "$frames/report$frame.png"
    if [ "$seen" -gt 1 ] &&
       [ "$(compare -metric AE "$frames/report$((frame - 1)).png" "$frames/report$frame.png" null: 2>&1)" != 0 ]; then
      moved=$((moved + 1))
    fi
  done
  [ "$seen" -ge 2 ] || fail "the batch ended before two frames could be taken ($seen)"
  [ "$moved" -ge 1 ] || fail "the progress report stayed on the same lines through the batch"
  last_repaired() { [ "$(label "$last")" = dvsd ]; }
  until_true last_repaired || fail "the batch did not reach the last file within ${X_WAIT:-90} s"
}

# As watch_batch (with $4, the queue's first file), and every frame of the
# dialog recorded meanwhile (25 a second, by ffmpeg) into folder $3 is
# judged: each one from the first that shows a report line to the last
# that shows the queue must show both lists with their rows and exactly one
# highlighted row. A list seen empty while it has rows, however briefly,
# fails. The recorder runs as $RECORDER: an EXIT trap should end it.
record_batch() {
  local main=$1 last=$2 frames=$3
  geometry_of "$main"
  ffmpeg -loglevel error -f x11grab -draw_mouse 0 -framerate 25 \
    -video_size "$((WIDTH / 2 * 2))x$((HEIGHT / 2 * 2))" -i "$DISPLAY+$X,$Y" \
    -c:v png "$frames/batch.mkv" </dev/null >/dev/null 2>"$frames/recorder.log" &
  RECORDER=$!
  watch_batch "$main" "$last" "$frames" "$4"
  kill -INT "$RECORDER"
  wait "$RECORDER" || true
  RECORDER=""
  read_recording "$frames" "$frames/batch.mkv" "$frames/recorder.log"
  judge_recorded_batch "$frames" "$WIDTH" "$HEIGHT"
}

# Every frame of recording $2 into folder $1/recorded, as PNG pictures, each
# once; $3 is the recorder's log, shown if the recording cannot be read. A
# recorder that stamps frames only when the screen changes, at times that
# may even step back, leaves gaps that ffmpeg's usual constant rate would
# fill with thousands of copies.
read_recording() {
  mkdir -p "$1/recorded"
  ffmpeg -loglevel error -i "$2" -fps_mode passthrough "$1/recorded/%05d.png" </dev/null ||
    fail "the batch's recording could not be read: $(cat "$3")"
}

# Judges the frames in folder $1/recorded, each a picture of the main
# dialog's own area at $2 by $3 pixels: each one from the first that shows
# a report line to the last that shows the queue must show both lists with
# their rows and exactly one highlighted row.
judge_recorded_batch() {
  local frames=$1 width=$2 height=$3 queue report first=0 end=0 n=0 f
  # The lists' insides, as watch_batch has them, within the dialog's frame.
  rx() { echo $(($1 * width / 318)); }
  ry() { echo $(($1 * height / 206)); }
  queue="$(($(rx 240) - $(rx 12)))x$(($(ry 82) - $(ry 15)))+$(rx 12)+$(ry 15)"
  report="$(($(rx 240) - $(rx 11)))x$(($(ry 159) - $(ry 103)))+$(rx 11)+$(ry 103)"
  local -a shown=()
  for f in "$frames"/recorded/*.png; do
    n=$((n + 1))
    local state=""
    has_ink "$f" "$queue" && state+=q
    has_ink "$f" "$report" && state+=r
    [ "$(highlighted_rows "$f" "$queue")" = 1 ] && state+=h
    shown+=("$state")
    [ "$first" -eq 0 ] && [[ $state == *r* ]] && first=$n
    [[ $state == *q* ]] && end=$n
  done
  [ "$first" -gt 0 ] || fail "no recorded frame shows a report line"
  [ $((end - first)) -ge 10 ] || fail "the recording holds $((end - first + 1)) frames of the batch"
  for ((i = first; i <= end; i++)); do
    [ "${shown[i - 1]}" = qrh ] || {
      cp "$frames/recorded/$(printf %05d "$i").png" "$frames/frame-recorded.png"
      fail "recorded frame $i of $n shows ${shown[i - 1]:-nothing} of queue (q), report (r), one highlighted row (h)"
    }
  done
  echo "$((end - first + 1)) recorded frames of the batch show both lists and one highlighted row"
}
