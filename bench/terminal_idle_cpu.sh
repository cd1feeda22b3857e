#!/usr/bin/env bash
# CPU and peak memory of the terminal host while the program waits on a screen, in a tmux
# terminal of 80 x 30.
#   bench/terminal_idle_cpu.sh [kovra binary] [seconds] [tmux keys to reach the screen...]
# Without keys it waits on the menu screen. SETTLE (default 5) is how many seconds to let pass
# before measuring: 65 measures the heart monitor.
# Prints: cpu_percent C bytes_per_second B peak_rss_mb M
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-build/kovra}")
seconds=${2:-20}
shift 2 2>/dev/null || shift $#
keys=("$@")

command -v tmux >/dev/null || {
  echo "needs tmux" >&2
  exit 77
}
work=$(mktemp -d)
socket=$work/tmux.sock
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
tmux_() { tmux -u -S "$socket" -f /dev/null "$@"; }

# The bytes it writes to the terminal are read from /proc/PID/io (wchar).
cd "$work"
tmux_ new-session -d -x 80 -y 30 \
  "sh -c 'echo \$\$ > kovra.pid; exec \"$bin\" --terminal --mute --clock 1995-02-26T12:00:00'; sleep 600"
for _ in $(seq 50); do [ -s kovra.pid ] && break; sleep 0.1; done
pid=$(cat kovra.pid)
sleep 1
tmux_ send-keys Space
for key in "${keys[@]}"; do
  sleep 1
  tmux_ send-keys "$key"
done
sleep "${SETTLE:-5}" # past the menu's backdrop drawing
start=$("$here/process_cpu_ns" "$pid")
written_start=$(awk '/^wchar/ {print $2}' "/proc/$pid/io" 2>/dev/null || echo 0)
sleep "$seconds"
end=$("$here/process_cpu_ns" "$pid")
written_end=$(awk '/^wchar/ {print $2}' "/proc/$pid/io" 2>/dev/null || echo 0)
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
tmux_ send-keys Escape
awk -v s="$start" -v e="$end" -v secs="$seconds" -v w0="$written_start" \
  -v w1="$written_end" -v peak="$peak_kb" 'BEGIN {
  printf "cpu_percent %.3f bytes_per_second %.0f peak_rss_mb %.1f\n", 100 * (e - s) / 1e9 / secs,
    (w1 - w0) / secs, peak / 1024 }'
