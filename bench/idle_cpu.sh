#!/usr/bin/env bash
# CPU and peak memory of the window host while the program waits on a screen, under Xvfb.
#   bench/idle_cpu.sh [kovra binary] [seconds] [keys to reach the screen...]
# Without keys it waits on the menu screen. SETTLE (default 4) is how many seconds to let pass
# before measuring: 65 measures the heart monitor. Prints: cpu_percent_of_one_core peak_rss_mb
set -euo pipefail
bin=$(realpath "${1:-build/kovra}")
seconds=${2:-20}
shift 2 2>/dev/null || shift $#
keys=("$@")

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "needs xvfb and xdotool" >&2
  exit 77
}
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

cd "$work"
/usr/bin/time -f "%U %S %e %M" -o "$work/time.txt" \
  "$bin" --mute --clock 1995-02-26T12:00:00 >/dev/null 2>&1 &
kovra=$!
window=$(xdotool search --sync --onlyvisible --name "KoVRA Application Generator" | head -n 1)
sleep 0.5
xdotool key --window "$window" space
for key in "${keys[@]}"; do
  sleep 0.3
  xdotool key --window "$window" "$key"
done
sleep "${SETTLE:-4}"  # past the menu's backdrop drawing
start=$(awk '{print $14 + $15}' "/proc/$(pgrep -P $kovra kovra || echo $kovra)/stat" 2>/dev/null || echo 0)
sleep "$seconds"
pid=$(pgrep -P $kovra kovra || echo $kovra)
end=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
for _ in 1 2 3 4 5; do
  kill -0 $kovra 2>/dev/null || break
  xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 0.5
done
wait $kovra || true
awk -v s="$start" -v e="$end" -v hz="$hz" -v secs="$seconds" -v f="$work/time.txt" 'BEGIN {
  getline line < f; split(line, t, " ");
  printf "cpu_percent %.2f peak_rss_mb %.1f\n", 100 * (e - s) / hz / secs, t[4] / 1024 }'
