#!/usr/bin/env bash
# CPU and peak memory of the window host while the program waits on a screen, under Xvfb.
#   bench/idle_cpu.sh [kovra binary] [seconds] [keys to reach the screen...]
# Without keys it waits on the menu screen. SETTLE (default 4) is how many seconds to let pass
# before measuring: 65 measures the heart monitor. With LATENCY_KEYS=N it then types N keys and
# times each to the window's next change (kovra_key_latency beside the binary; the screen must
# echo "a" and Backspace, as a form's field does).
# Prints: cpu_percent C peak_rss_mb M [key_median_ms K key_slowest_ms S]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-build/kovra}")
seconds=${2:-20}
shift 2 2>/dev/null || shift $#
keys=("$@")

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "needs xvfb and xdotool" >&2
  exit 77
}
work=$(mktemp -d)
# A display number of its own, so that runs side by side never meet.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")

cd "$work"
/usr/bin/time -f "%U %S %e %M" -o "$work/time.txt" \
  "$bin" --mute --clock 1995-02-26T12:00:00 >/dev/null 2>&1 &
kovra=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "KoVRA Application Generator" |
  head -n 1)
sleep 0.5
xdotool key --window "$window" space
for key in "${keys[@]}"; do
  sleep 0.3
  xdotool key --window "$window" "$key"
done
sleep "${SETTLE:-4}"  # past the menu's backdrop drawing
pid=$(pgrep -P $kovra kovra || echo $kovra)
start=$("$here/process_cpu_ns" "$pid")
sleep "$seconds"
end=$("$here/process_cpu_ns" "$pid")
latency=""
if [[ -n ${LATENCY_KEYS:-} ]]; then
  latency=$("$(dirname "$bin")/kovra_key_latency" "$window" "$LATENCY_KEYS" |
    awk '{ printf " key_median_ms %s key_slowest_ms %s", $2, $4 }')
fi
for _ in 1 2 3 4 5; do
  kill -0 $kovra 2>/dev/null || break
  xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 0.5
done
wait $kovra || true
awk -v s="$start" -v e="$end" -v secs="$seconds" -v f="$work/time.txt" \
  -v latency="$latency" 'BEGIN {
  getline line < f; split(line, t, " ");
  printf "cpu_percent %.3f peak_rss_mb %.1f%s\n", 100 * (e - s) / 1e9 / secs, t[4] / 1024, latency }'
