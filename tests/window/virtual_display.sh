# Sourced by the window tests: starts Xvfb on a free display, sets XVFB_PID for the caller's
# clean-up and exports DISPLAY. Needs WORK (a scratch folder) and fail().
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
