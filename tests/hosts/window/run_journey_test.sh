#!/bin/sh
# A new user's journey in the real window, under a virtual X server driven by xdotool: start the
# program as the README does, acknowledge the disclaimer, fill in the Coder form by keyboard and
# the Artist form by mouse (a held click and a quick tap), save, exit; start again, open the saved file, see the texts in both
# forms, change a field, save, exit. On disk exactly one .APP file must remain, holding the bytes
# a headless run of the same keys and clicks writes, with the changed field and not the old one.
# The forms the window shows must match the headless screenshots of the same moments (as shapes:
# the field colours pulse). Needs Xvfb, xdotool and ImageMagick; exits 77 (skipped) without them.
#
# Usage: run_journey_test.sh path/to/kovra
set -u

KOVRA=${1:?usage: run_journey_test.sh path/to/kovra}
case $KOVRA in /*) ;; *) KOVRA=$(pwd)/$KOVRA ;; esac
TITLE="KoVRA Application Generator"

for tool in Xvfb xdotool convert compare import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kovra-journey-XXXXXX")
XVFB_PID=
KOVRA_PID=
cleanup() {
  [ -n "$KOVRA_PID" ] && kill "$KOVRA_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  exit 1
}
. "$(dirname "$0")/virtual_display.sh"

# --- the journey, as a headless script and as the window's keys and clicks ----------------------
# Screen positions are the 640 x 480 picture's: text cell (row, column) has its centre at
# x = 8 column - 4, y = 16 row - 8.
CODER_LANG="60 232"     # the Coder form's "Lang:" field
ARTIST_BUTTON="509 92"  # the menu's Artist button
ARTIST_VGA="132 232"    # the Artist form's "Do you do VGA:" field
REAL_NAME="100 88"      # the "Real Name:" field of every form

mkdir "$WORK/headless" "$WORK/window"
cat >"$WORK/first.txt" <<EOF
key Space
key Down Enter
wait 0.5
type Zed Coder
key Enter
type Ann Smith
key Enter
click $CODER_LANG
wait 0.3
type C and asm
key Enter
key Esc
mouse $ARTIST_BUTTON
click $ARTIST_BUTTON
wait 0.5
type 1 Main St
key Enter
click $ARTIST_VGA
wait 0.3
type Yes
key Enter
key Esc
key Left Enter
wait 0.5
key Esc
EOF
cat >"$WORK/second.txt" <<EOF
key Space
key Right Enter
wait 1.5
key Enter
key Left Down Enter
wait 0.5
shot coder.png
click $REAL_NAME
wait 0.3
type Bea Jones
key Enter
key Esc
mouse $ARTIST_BUTTON
click $ARTIST_BUTTON
wait 0.5
shot artist.png
key Esc
key Left Enter
wait 0.5
key Esc
EOF
for run in first second; do
  (cd "$WORK/headless" && timeout 60 "$KOVRA" --headless --script "../$run.txt" --mute \
    >"$run.out" 2>"$run.err") || fail "the headless $run run failed: $(cat "$WORK/headless/$run.err")"
  cat "$WORK/headless/"*.APP >"$WORK/$run.bytes"
done

# --- the virtual display ------------------------------------------------------------------------
start_virtual_display

WINDOW=
start_program() {
  # The pointer waits outside the window until the user reaches for it.
  xdotool mousemove 1590 1190
  (cd "$WORK/window" && exec timeout 120 "$KOVRA" >"$1.out" 2>"$1.err") &
  KOVRA_PID=$!
  find_window "$WORK/window/$1.err"
  measure_window
  sleep 1
}

# Waits for the program to end after Esc on the menu screen; its status must be 0.
await_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$KOVRA_PID" 2>/dev/null; then
      wait "$KOVRA_PID"
      status=$?
      KOVRA_PID=
      [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$WORK/window/$1.err")"
      grep -q "Elund Marrowe" "$WORK/window/$1.out" || fail "no exit notice after the $1 run"
      return
    fi
    sleep 0.1
  done
  fail "the program did not end after Esc on the menu ($1 run)"
}

keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.15
  done
}
typed() {
  xdotool type --delay 60 "$1"
  sleep 0.2
}
# Moves the pointer to the middle of the picture's pixel ($1, $2) and lets the program see it.
point_at() {
  xdotool mousemove $((AREA_X + $1 * AREA_W / 640 + AREA_W / 1280)) \
    $((AREA_Y + $2 * AREA_H / 480 + AREA_H / 960))
  sleep 0.3
}
# A click as a hand makes it: move, press, hold a moment, let go. Coordinates are the picture's.
click() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.3
}

# A quick tap, as a touchpad gives it: press and release arrive together, and the program must
# still see the click.
tap() {
  point_at "$1" "$2"
  xdotool click 1
  sleep 0.3
}

# The window's picture as black-and-white shapes at 640 x 480, beside the headless shot's.
shapes() {  # screenshot or headless shot, output
  convert "$1" -colorspace Gray -threshold 0 "$2"
}
compare_with_headless() {  # name of the headless shot
  import -window root "$WORK/screen.png" 2>/dev/null || fail "cannot grab the screen"
  convert "$WORK/screen.png" -crop "${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y}" +repage \
    -filter point -resize '640x480!' "$WORK/window-$1"
  shapes "$WORK/window-$1" "$WORK/window-shapes-$1"
  shapes "$WORK/headless/$1" "$WORK/headless-shapes-$1"
  # Only the spinning cursor may differ: one cell of 8 x 16 pixels.
  differing=$(compare -metric AE "$WORK/window-shapes-$1" "$WORK/headless-shapes-$1" null: 2>&1)
  [ "${differing%% *}" -le 128 ] 2>/dev/null ||
    fail "the window's $1 differs from the headless one in $differing pixels"
}

# --- first run: fill in two forms, save, exit ---------------------------------------------------
start_program first
keys space
sleep 4  # the menu's backdrop is drawn for three seconds
keys Down Return
sleep 0.5
typed "Zed Coder"
keys Return
typed "Ann Smith"
keys Return
click $CODER_LANG
typed "C and asm"
keys Return Escape
sleep 4
tap $ARTIST_BUTTON
sleep 0.5
typed "1 Main St"
keys Return
click $ARTIST_VGA
typed "Yes"
keys Return Escape
sleep 4
keys Left Return
sleep 0.5
keys Escape
await_exit first
saved=$(cd "$WORK/window" && ls -- *.APP 2>/dev/null)
[ "$(echo "$saved" | grep -c .)" -eq 1 ] || fail "after the first run the files are: $saved"
cmp -s "$WORK/window/$saved" "$WORK/first.bytes" ||
  fail "the first save differs from the headless run's"

# --- second run: open the file, see the texts, change a field, save, exit -----------------------
start_program second
keys space
sleep 4
keys Right Return
sleep 1.5
keys Return
sleep 4
keys Left Down Return
sleep 1
compare_with_headless coder.png
click $REAL_NAME
typed "Bea Jones"
keys Return Escape
sleep 4
tap $ARTIST_BUTTON
sleep 1
compare_with_headless artist.png
keys Escape
sleep 4
keys Left Return
sleep 0.5
keys Escape
await_exit second

# --- on disk ------------------------------------------------------------------------------------
files=$(cd "$WORK/window" && ls -- *.APP *.app 2>/dev/null)
[ "$(echo "$files" | grep -c .)" -eq 1 ] || fail "after the second run the files are: $files"
file="$WORK/window/$files"
cmp -s "$file" "$WORK/second.bytes" || fail "the second save differs from the headless run's"
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 139 ] || fail "the file does not hold 139 lines"
printf '\033CODER INFORMATION\r\nZed Coder\r\nBea Jones\r\n' >"$WORK/start.txt"
head -c "$(wc -c <"$WORK/start.txt")" "$file" | cmp -s - "$WORK/start.txt" ||
  fail "the file does not start with the Coder section and the changed name"
grep -q "Ann Smith" "$file" && fail "the old name is still in the file"
for text in "C and asm" "1 Main St" "Yes"; do
  grep -q "^$text" "$file" || fail "\"$text\" is not in the file"
done
echo "ok: a user's journey in the window ($WIDTH x $HEIGHT), one file of $(wc -c <"$file") bytes"
exit 0
