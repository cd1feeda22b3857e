#!/bin/sh
# The window host cut off: under a virtual X server a name is typed into a form and, before it is
# entered, the program gets SIGTERM (a shutdown) or SIGHUP. It must save what was typed as Save
# does, show its exit notice, name the file on standard error and end with the status of the
# signal (0 for a termination, 1 for a hang-up). Needs Xvfb and xdotool; exits 77 without them.
#
# Usage: run_hang_up_test.sh path/to/kovra
set -u

KOVRA=${1:?usage: run_hang_up_test.sh path/to/kovra}
case $KOVRA in /*) ;; *) KOVRA=$(pwd)/$KOVRA ;; esac
TITLE="KoVRA Application Generator"
CLOCK=1995-02-26T12:00:00

. "$(dirname "$0")/virtual_display.sh"
begin_window_test hang-up Xvfb xdotool

# What Save writes for the same entry, from the headless host.
mkdir "$WORK/headless"
printf 'key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\nkey Up Right Right\nkey Enter\nkey Esc\n' \
  >"$WORK/headless/script.txt"
(cd "$WORK/headless" && timeout 60 "$KOVRA" --headless --script script.txt --clock "$CLOCK" \
  --mute >/dev/null 2>&1) || fail "the headless run failed"
expected="$WORK/headless/02261200.APP"
[ -s "$expected" ] || fail "the headless run saved nothing"

start_virtual_display

keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.15
  done
}

for case in TERM:0:"told to terminate" HUP:1:"the terminal hung up"; do
  signal=${case%%:*}
  rest=${case#*:}
  want_status=${rest%%:*}
  reason=${rest#*:}
  forms="$WORK/forms-$signal"
  # --foreground: timeout hands the signal to the program once; without it, it sends it again to
  # its whole process group, and a second SIGTERM ends the program at once by design.
  (cd "$WORK" && exec timeout --foreground 120 "$KOVRA" --mute --clock "$CLOCK" --dir "$forms" \
    >"$WORK/out-$signal" 2>"$WORK/err-$signal") &
  KOVRA_PID=$!
  find_window "$WORK/err-$signal"
  sleep 1
  keys space
  sleep 4  # the menu's backdrop is drawn for three seconds
  keys Down Return
  sleep 0.5
  xdotool type --delay 60 "Zed"
  sleep 1
  kill -"$signal" "$KOVRA_PID"
  status=
  for _ in $(seq 200); do
    if ! kill -0 "$KOVRA_PID" 2>/dev/null; then
      wait "$KOVRA_PID"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "SIG$signal did not end the program"
  KOVRA_PID=
  [ "$status" -eq "$want_status" ] || fail "SIG$signal: status $status: $(cat "$WORK/err-$signal")"
  name=$(cd "$forms" && ls -- *.APP 2>/dev/null)
  [ -n "$name" ] || fail "SIG$signal: nothing was saved: $(cat "$WORK/err-$signal")"
  cmp -s "$forms/$name" "$expected" || fail "SIG$signal: $name differs from what Save writes"
  grep -qx "kovra: $reason; the unsaved input was saved in .*/forms-$signal/$name" \
    "$WORK/err-$signal" || fail "SIG$signal: standard error holds: $(cat "$WORK/err-$signal")"
  grep -q "All rights reserved by the author." "$WORK/out-$signal" ||
    fail "SIG$signal: no exit notice on standard output"
done
echo "ok: SIGTERM and SIGHUP saved what was typed in the window"
exit 0
