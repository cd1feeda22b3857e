#!/bin/sh
# A session in the real window recorded with --record and replayed headless: under a virtual X
# server a form is filled in by keys and the mouse and saved, and the program is left with Esc;
# the headless replay of the recording must save the same bytes under the same name and leave the
# same last screen. Needs Xvfb and xdotool; exits 77 (skipped) without them.
#
# Usage: run_record_test.sh path/to/kovra
set -u
. "$(dirname "$0")/virtual_display.sh"
program_under_test "${1:-}"
begin_window_test record Xvfb xdotool

start_virtual_display
xdotool mousemove 1590 1190
# The file is named by the minute of its save. The window's clock is moved up whenever the
# program falls behind real time (a loaded machine), and the replay's clock is not, so a run that
# straddles a minute may name its file a minute later than the replay: the run starts early in a
# minute.
while [ "$(date +%S | sed 's/^0//')" -gt 30 ]; do sleep 1; done
(cd "$WORK" && exec timeout 120 "$KOVRA" --mute --dir window --record session.txt \
  >"$WORK/window.out" 2>"$WORK/window.err") &
KOVRA_PID=$!
find_window "$WORK/window.err"
measure_window
sleep 1

press_keys space
sleep 4  # the menu's backdrop is drawn for three seconds
press_keys Down Return
sleep 0.5
xdotool type --delay 60 "Zed Coder"
press_keys Return
# The mouse picks the "Real Name:" field (cell row 6, column 13 of the 640 x 480 picture).
xdotool mousemove $((AREA_X + 100 * AREA_W / 640)) $((AREA_Y + 88 * AREA_H / 480))
sleep 0.3
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 0.3
xdotool type --delay 60 "Ann Smith"
press_keys Return Escape
sleep 4
press_keys Up Right Right Return
sleep 1
press_keys Escape
for _ in $(seq 100); do
  kill -0 "$KOVRA_PID" 2>/dev/null || break
  sleep 0.1
done
wait "$KOVRA_PID" || fail "the window run did not end with status 0: $(cat "$WORK/window.err")"
KOVRA_PID=
saved=$(cd "$WORK/window" && ls -- *.APP 2>/dev/null)
[ "$(echo "$saved" | grep -c .)" -eq 1 ] || fail "the window run saved: $saved"
grep -q "^mouse .* left$" "$WORK/session.txt" || fail "no click in the recording"

(cd "$WORK" && timeout 60 "$KOVRA" --headless --script session.txt --dir replay \
  >"$WORK/replay.out" 2>"$WORK/replay.err") || fail "the replay failed: $(cat "$WORK/replay.err")"
cmp -s "$WORK/window/$saved" "$WORK/replay/$saved" ||
  fail "the replay did not save the same $saved: $(ls "$WORK/replay")"
grep -q "Ann Smith" "$WORK/replay/$saved" || fail "the clicked field's text is not in $saved"
cmp -s "$WORK/window.out" "$WORK/replay.out" || fail "the replay left another last screen"
echo "ok: a recorded window session replayed headless to the same $saved"
exit 0
