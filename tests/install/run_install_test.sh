#!/bin/sh
# Installs the build into a scratch prefix as `cmake --install` does and checks what a user gets:
# the program answers --version from there, the man page renders without a warning, the desktop
# entry is valid, the icon is a 128 x 128 PNG, and the desktop starter puts the applications in
# a folder of their own in the documents folder, taking any path literally.
#
# Usage: run_install_test.sh BUILD_DIR VERSION
set -u
BUILD=${1:?usage: run_install_test.sh BUILD_DIR VERSION}
VERSION=${2:?usage: run_install_test.sh BUILD_DIR VERSION}
. "$(dirname "$0")/installed_files.sh"

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
check_installed "$WORK/prefix" "$VERSION"

# The desktop starter, with nothing set up: ~/Documents/KoVRA. Then a documents folder whose name
# holds blanks, quotes and a command substitution: made as named, nothing run.
printf 'key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\nkey Up Right Right\nkey Enter\nkey Esc\n' \
  >"$WORK/save.txt"
mkdir "$WORK/home"
(cd "$WORK" && env -u XDG_DOCUMENTS_DIR HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  "$WORK/prefix/bin/kovra-desktop" --headless --script save.txt --clock 1995-02-26T12:00:00 \
  >/dev/null 2>&1) || fail "kovra-desktop did not run"
[ -f "$WORK/home/Documents/KoVRA/02261200.APP" ] ||
  fail "kovra-desktop did not save into ~/Documents/KoVRA: $(find "$WORK/home")"
odd="$WORK/My \"Docs\" \$(touch $WORK/ran)"
(cd "$WORK" && HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DOCUMENTS_DIR="$odd" \
  "$WORK/prefix/bin/kovra-desktop" --headless --script save.txt --clock 1995-02-26T12:00:00 \
  >/dev/null 2>&1) || fail "kovra-desktop did not run with an odd documents folder"
[ -f "$odd/KoVRA/02261200.APP" ] || fail "kovra-desktop did not save into \"$odd/KoVRA\""
[ ! -e "$WORK/ran" ] || fail "a command in the folder's name was run"
echo "ok: installed into a scratch prefix"
