#!/bin/sh
# The window host under a virtual X server: the disclaimer and the menu screen as the window shows
# them must match a headless run of the same keys, and Esc on the menu must end the program with
# its exit notice. Needs Xvfb, xdotool and ImageMagick (import or xwd, convert, compare); exits 77
# (skipped) where one of them is missing.
#
# Usage: run_window_test.sh path/to/kovra
set -u

KOVRA=${1:?usage: run_window_test.sh path/to/kovra}
case $KOVRA in /*) ;; *) KOVRA=$(pwd)/$KOVRA ;; esac
CLOCK=1995-02-26T12:00:00
TITLE="KoVRA Application Generator"

for tool in Xvfb xdotool convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
if command -v import >/dev/null 2>&1; then
  GRAB=import
elif command -v xwd >/dev/null 2>&1; then
  GRAB=xwd
else
  echo "skipped: neither import nor xwd is installed"
  exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kovra-window-XXXXXX")
XVFB_PID=
KOVRA_PID=
cleanup() {
  [ -n "$KOVRA_PID" ] && kill "$KOVRA_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  exit 1
}
. "$(dirname "$0")/virtual_display.sh"

# --- the headless run of the same keys ----------------------------------------------------------
mkdir "$WORK/headless"
cat >"$WORK/headless/script.txt" <<'EOF'
shot disclaimer.png
key Space
shot menu.png
key Esc
EOF
(cd "$WORK/headless" && timeout 60 "$KOVRA" --headless --script script.txt --clock "$CLOCK" \
  --mute >stdout.txt 2>stderr.txt) || fail "the headless run failed: $(cat "$WORK/headless/stderr.txt")"

# --- the virtual display ------------------------------------------------------------------------
start_virtual_display

# --- the window run -----------------------------------------------------------------------------
mkdir "$WORK/window"
(cd "$WORK/window" && exec timeout 90 "$KOVRA" --clock "$CLOCK" --mute >stdout.txt 2>stderr.txt) &
KOVRA_PID=$!

find_window "$WORK/window/stderr.txt"
measure_window

grab() {  # the whole screen into $1
  if [ "$GRAB" = import ]; then
    import -window root "$1" 2>/dev/null
  else
    xwd -root -silent | convert xwd:- "png:$1" 2>/dev/null
  fi
}

# The picture area of a screenshot, brought back to the mode's own resolution.
picture() {  # screenshot, width, height, output
  convert "$1" -crop "${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y}" +repage -filter point \
    -resize "$2x$3!" "$4"
}

pixel() {  # image, x, y -> RRGGBB
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'
}

difference() {  # normalised root mean square difference of two images of one size
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# Waits until `$1 picture.png` succeeds on a fresh screenshot, for at most $2 tries.
await() {
  for _ in $(seq "$2"); do
    grab "$WORK/screen.png" && picture "$WORK/screen.png" "$3" "$4" "$WORK/picture.png" &&
      "$1" "$WORK/picture.png" && return 0
    sleep 0.5
  done
  return 1
}

# The disclaimer in text mode: the whole picture matches the headless one.
disclaimer_shown() {
  d=$(difference "$1" "$WORK/headless/disclaimer.png")
  [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.05) }'
}
await disclaimer_shown 20 720 400 ||
  fail "the disclaimer differs from the headless one (difference $d)"

xdotool key space

# The menu screen: panel faces, the EXIT letters and a light are as in the headless shot; the
# random backdrop differs between runs, but shows the black screen between its grey figures.
FIXED_POINTS="620,10 10,45 560,45 160,101 100,400 530,425 200,425 290,392 380,98"
menu_shown() {
  for p in $FIXED_POINTS; do
    x=${p%,*}
    y=${p#*,}
    [ "$(pixel "$1" "$x" "$y")" = "$(pixel "$WORK/headless/menu.png" "$x" "$y")" ] || return 1
  done
}
await menu_shown 40 640 480 || fail "the menu screen's panels differ from the headless ones"
for p in 620,10 100,400; do
  [ "$(pixel "$WORK/picture.png" "${p%,*}" "${p#*,}")" = FFFFFF ] || fail "panel face at $p not white"
done
[ "$(pixel "$WORK/picture.png" 290 392)" = FF0000 ] || fail "the EXIT letters are not red"

black=0
for p in 40,60 300,62 600,140 20,200 200,210 330,300 600,360 20,460 320,470 630,470 450,370 \
  250,150; do
  colour=$(pixel "$WORK/picture.png" "${p%,*}" "${p#*,}")
  case $colour in
    000000) black=$((black + 1)) ;;
    ??????)
      r=$(echo "$colour" | cut -c1-2)
      [ "$r$r$r" = "$colour" ] || fail "backdrop pixel $p is $colour, not a grey"
      ;;
    *) fail "no pixel at $p" ;;
  esac
done
[ "$black" -ge 3 ] || fail "only $black of 12 backdrop pixels are black"

# A wider window shows the same picture in the middle, between black bars.
xdotool windowsize "$WINDOW" 1000 600
sleep 0.5
measure_window
[ "$AREA_W" -lt "$WIDTH" ] || fail "the window was not resized (now $WIDTH x $HEIGHT)"
await menu_shown 20 640 480 || fail "the resized window does not show the menu screen"
grab "$WORK/screen.png"
[ "$(pixel "$WORK/screen.png" $((X + 5)) $((Y + HEIGHT / 2)))" = 000000 ] ||
  fail "no black bar left of the picture"
[ "$(pixel "$WORK/screen.png" $((X + WIDTH - 5)) $((Y + HEIGHT / 2)))" = 000000 ] ||
  fail "no black bar right of the picture"

# --- leaving ------------------------------------------------------------------------------------
xdotool key Escape
status=
for _ in $(seq 100); do
  if ! kill -0 "$KOVRA_PID" 2>/dev/null; then
    wait "$KOVRA_PID"
    status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not end after Esc on the menu"
KOVRA_PID=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$WORK/window/stderr.txt")"
[ -s "$WORK/window/stdout.txt" ] || fail "no exit notice on standard output"
cmp -s "$WORK/window/stdout.txt" "$WORK/headless/stdout.txt" ||
  fail "the exit notice differs from the headless run's"
echo "ok: window host under Xvfb ($WIDTH x $HEIGHT window)"
exit 0
