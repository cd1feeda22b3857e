#!/usr/bin/env bash
# kovra read on 10,000 generated applications (about 0.7 kB each, every form, accented letters,
# quotes and commas), in every format, beside `cat` of the same files.
#   bench/reader_many_files.sh [kovra binary] [files, default 10000]
# Prints a line per format: "FORMAT seconds S peak_rss_mb M" (FORMAT: cat, text, json, csv,
# csv-dir, xlsx, list, list-json); each the median of 3 runs.
set -euo pipefail
bin=$(realpath "${1:-build/kovra}")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/inbox"

# Each file: one form's section; fields as people fill them, in code page 437.
python3 - "$work/inbox" "$count" <<'PY'
import os, sys
inbox, count = sys.argv[1], int(sys.argv[2])
sections = [("ARTIST INFORMATION", 70), ("CODER INFORMATION", 67), ("COURIER INFORMATION", 62),
            ("DISTRIBUTION SITE INFORMATION", 65), ("MOD MUSICIAN INFORMATION", 64),
            ("LITERARY INFORMATION", 64), ("REQUEST FOR PROGRAM INFO", 72)]
names = set()
for n in range(count):
    month, day, hour, minute = n % 12 + 1, n // 12 % 28 + 1, n // 336 % 24, n // 8064 * 7 % 60
    minute = (minute + n // 336 // 24) % 60
    name = f"{month:02}{day:02}{hour:02}{minute:02}.APP"
    if name in names:
        continue
    names.add(name)
    title, fields = sections[n % len(sections)]
    lines = ["\x1b" + title]
    for field in range(1, fields + 1):
        lines.append("" if field % 4 == 0 else f'Zo\u00eb "{n}", {field} \u00dcnal'[: 8 + field % 9])
    data = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(inbox, name), "wb") as f:
        f.write(data.encode("cp437"))
PY

measure() {  # format, command...
  local format=$1 run
  shift
  for run in 1 2 3; do
    rm -rf "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time.txt"  # after "Command exited with non-zero status" if there is one
  done | sort -g | sed -n 2p | awk -v f="$format" '{ printf "%s seconds %s peak_rss_mb %.1f\n", f, $1, $2 / 1024 }'
}
cd "$work"
measure cat sh -c 'cat inbox/*.APP'
measure text "$bin" read inbox
measure json "$bin" read --json inbox
measure csv "$bin" read --csv inbox
measure csv-dir "$bin" read --csv-dir out inbox
measure xlsx "$bin" read --xlsx out.xlsx inbox
measure list "$bin" read --list inbox
measure list-json "$bin" read --list --json inbox
