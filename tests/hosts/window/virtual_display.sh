# Sourced by the window tests: the virtual display and the program's window on it.
# Needs WORK (a scratch folder), TITLE (the window's name) and fail(); begin_window_test gives
# the first and the last.

# Sets KOVRA to the program named by $1, as an absolute path, and TITLE to its window's name.
program_under_test() {
  KOVRA=${1:?usage: $0 path/to/kovra}
  case $KOVRA in /*) ;; *) KOVRA=$(pwd)/$KOVRA ;; esac
  TITLE="KoVRA Application Generator"
}

# Exits 77 (skipped) unless each of the tools named is installed, then makes WORK (named after
# $1), removed on exit, when the virtual display and the program (XVFB_PID, KOVRA_PID) are
# stopped; KEEP_WORK=1 keeps it for a look.
begin_window_test() {
  name=$1
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/kovra-$name-XXXXXX")
  XVFB_PID=
  KOVRA_PID=
  trap end_window_test EXIT
  trap 'exit 1' INT TERM HUP
}

end_window_test() {
  [ -n "$KOVRA_PID" ] && kill "$KOVRA_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}

fail() {
  echo "FAIL: $*"
  exit 1
}

# Presses the keys (xdotool names) one by one, as a hand would.
press_keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.15
  done
}

# Starts Xvfb on a free display, sets XVFB_PID for the caller's clean-up and exports DISPLAY.
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 50); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  DISPLAY=:$(head -n 1 "$WORK/display")
  export DISPLAY
}

# Waits for the program's window, focuses it and sets WINDOW; $1 is the program's error output,
# shown when no window comes.
find_window() {
  WINDOW=$(timeout 20 xdotool search --sync --name "$TITLE" | head -n 1)
  [ -n "$WINDOW" ] || fail "no window named \"$TITLE\": $(cat "$1")"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# The window's place on the screen (X, Y, WIDTH, HEIGHT) and the 4:3 picture inside it (AREA_X,
# AREA_Y, AREA_W, AREA_H), where every mode is shown.
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  AREA_W=$WIDTH
  AREA_H=$((WIDTH * 3 / 4))
  if [ "$AREA_H" -gt "$HEIGHT" ]; then
    AREA_H=$HEIGHT
    AREA_W=$((HEIGHT * 4 / 3))
  fi
  AREA_X=$((X + (WIDTH - AREA_W) / 2))
  AREA_Y=$((Y + (HEIGHT - AREA_H) / 2))
}
