#!/bin/sh
# The pixels the window shows change by change are the ones a full redraw shows: under a virtual
# X server the menu is entered (one full picture), its backdrop drawn (many small changes) and the
# highlight moved (a small change); each time the window's picture, read back from the X server,
# must equal the one it shows once it was resized and sized back, which SDL redraws whole. With
# $2, a library preloaded into the program, the same must hold (the preload of the test that
# keeps the program's own route to the display closed: the picture then goes through SDL alone).
# Needs Xvfb, xdotool and ImageMagick; exits 77 (skipped) without them.
#
# Usage: run_present_test.sh path/to/kovra [preload.so]
set -u
. "$(dirname "$0")/virtual_display.sh"
program_under_test "${1:-}"
PRELOAD=${2:-}
begin_window_test present Xvfb xdotool import convert compare

start_virtual_display
xdotool mousemove 1590 1190
(cd "$WORK" && LD_PRELOAD=$PRELOAD exec timeout 120 "$KOVRA" --mute --clock 1995-02-26T12:00:00 \
  >"$WORK/out" 2>"$WORK/err") &
KOVRA_PID=$!
find_window "$WORK/err"
measure_window

# The window's picture, every pixel of it, into $1.
grab_picture() {
  import -window root "$WORK/screen.png" 2>/dev/null &&
    convert "$WORK/screen.png" -crop "${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y}" +repage "$1"
}

pixel() {  # image, x, y -> RRGGBB
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'
}

# The picture is grabbed until two grabs a second apart agree (the screen has settled), then the
# window is resized and sized back and grabbed until the redraw shows: the two must be equal.
same_after_redraw() {
  grab_picture "$WORK/before.png"
  for _ in $(seq 20); do
    sleep 1
    grab_picture "$WORK/settled.png"
    [ "$(compare -metric AE "$WORK/before.png" "$WORK/settled.png" null: 2>&1)" = 0 ] && break
    cp "$WORK/settled.png" "$WORK/before.png"
  done
  [ "$(pixel "$WORK/before.png" $((620 * AREA_W / 640)) $((10 * AREA_H / 480)))" = FFFFFF ] ||
    fail "$1: the menu's panel is not shown"
  # Another size and back: each a new surface, drawn whole (a remap would move the pointer in).
  xdotool windowsize --sync "$WINDOW" $((WIDTH + 40)) "$HEIGHT"
  sleep 0.5
  xdotool windowsize --sync "$WINDOW" "$WIDTH" "$HEIGHT"
  for _ in $(seq 20); do
    sleep 0.5
    grab_picture "$WORK/after.png"
    differing=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)
    [ "$differing" = 0 ] && return 0
  done
  fail "$1: $differing pixels differ from the whole picture drawn again"
}

press_keys space
sleep 4  # the menu's backdrop is drawn for three seconds
same_after_redraw "the menu and its backdrop"
press_keys Down Down
same_after_redraw "the highlight moved"
press_keys Escape
for _ in $(seq 100); do
  kill -0 "$KOVRA_PID" 2>/dev/null || break
  sleep 0.1
done
wait "$KOVRA_PID"
status=$?
KOVRA_PID=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"
echo "ok: the window's picture equals its whole redraw${PRELOAD:+ (through SDL alone)}"
exit 0
