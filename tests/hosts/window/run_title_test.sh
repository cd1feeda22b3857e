#!/bin/sh
# The window's title says what the last file action did: under a virtual X server, a form is
# saved, saved again into a folder made read-only, and the file is opened; after each the title
# (read with xdotool) and the program's standard error must say so, and nothing else may reach
# standard error. Needs Xvfb and xdotool; exits 77 (skipped) without them.
#
# Usage: run_title_test.sh path/to/kovra
set -u
. "$(dirname "$0")/virtual_display.sh"
program_under_test "${1:-}"
begin_window_test title Xvfb xdotool

# Permissions do not hold back root: the program then runs as nobody, so that a folder made
# read-only is one for it.
as_user=
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "skipped: root without setpriv"; exit 77; }
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 755 "$WORK"
fi
mkdir "$WORK/home"
chmod 777 "$WORK/home"

start_virtual_display
(cd "$WORK" && HOME="$WORK/home" exec timeout 120 $as_user "$KOVRA" --dir "$WORK/home/forms" \
  >"$WORK/out" 2>"$WORK/err") &
KOVRA_PID=$!
find_window "$WORK/err"
sleep 1

# Waits until the window's title is "$1 - KoVRA Application Generator VERSION" ($1 a pattern).
await_title() {
  for _ in $(seq 200); do
    title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
    # shellcheck disable=SC2254
    case $title in $1" - $TITLE "[0-9]*) return ;; esac
    sleep 0.1
  done
  fail "the title is \"$title\", not \"$1 - $TITLE ...\": $(cat "$WORK/err")"
}

case $(xdotool getwindowname "$WINDOW") in
  "$TITLE "[0-9]*) ;;
  *) fail "the title before any file action is \"$(xdotool getwindowname "$WINDOW")\"" ;;
esac

press_keys space
sleep 4  # the menu's backdrop is drawn for three seconds
press_keys Down Return
sleep 0.5
xdotool type --delay 60 "Zed"
press_keys Return Escape
sleep 4
press_keys Up Right Right Return
await_title "saved *"
name=$(cd "$WORK/home/forms" && ls -- *.APP)
await_title "saved $name in ~/forms"
cp "$WORK/home/forms/$name" "$WORK/saved"

chmod 555 "$WORK/home/forms"
press_keys Return
await_title "could not save: the folder is read-only"
chmod 755 "$WORK/home/forms"
[ "$(ls -A "$WORK/home/forms")" = "$name" ] || fail "the failed save left: $(ls -A "$WORK/home/forms")"
cmp -s "$WORK/home/forms/$name" "$WORK/saved" || fail "the failed save changed $name"

press_keys Left Return
sleep 1.5
press_keys Return
await_title "loaded $name"

sleep 4  # the menu again, its backdrop drawn
press_keys Escape
for _ in $(seq 100); do
  kill -0 "$KOVRA_PID" 2>/dev/null || break
  sleep 0.1
done
wait "$KOVRA_PID" || fail "the program did not end with status 0 after Esc: $(cat "$WORK/err")"
KOVRA_PID=
# Standard error holds the same lines, and besides them at most the missing sound device.
grep -v '^kovra: no sound device; running without sound$' "$WORK/err" >"$WORK/said"
printf 'kovra: %s\n' "saved $name in ~/forms" "could not save: the folder is read-only" \
  "loaded $name" >"$WORK/expected"
cmp -s "$WORK/said" "$WORK/expected" || fail "standard error holds: $(cat "$WORK/err")"
[ "$(grep -c 'no sound device' "$WORK/err")" -le 1 ] || fail "the sound line came more than once"
echo "ok: the title followed a save, a failed save and a load of $name"
exit 0
