#!/bin/sh
# Two builds of one source in different folders give the same .deb, byte for byte, with the same
# SOURCE_DATE_EPOCH: the build folder's package beside one from a copy of the source built in a
# scratch folder with the same settings (only what the package holds: no tests, no benchmarks).
# Exits 77 (skipped) where cpack or dpkg-shlibdeps is missing, and for a sanitized build.
#
# Usage: run_reproducible_test.sh SOURCE_DIR BUILD_DIR
set -u
SOURCE=${1:?usage: run_reproducible_test.sh SOURCE_DIR BUILD_DIR}
BUILD=${2:?usage: run_reproducible_test.sh SOURCE_DIR BUILD_DIR}
. "$(dirname "$0")/installed_files.sh"
require cpack dpkg-deb dpkg-shlibdeps
require_release_build "$BUILD"

# The source as it is now, tracked files and new ones, without build folders.
mkdir "$WORK/source"
if git -C "$SOURCE" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$SOURCE" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -)
else
  tar -C "$SOURCE" --exclude='./build*' --exclude=./.git --exclude=node_modules -cf - .
fi | tar -C "$WORK/source" -xf - || fail "cannot copy the source"

# The settings that shape the program, as the build folder has them.
setting() {
  sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"
}
settings=""
for name in CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER KOVRA_FONT_DIR; do
  settings="$settings -D$name=$(setting "$name")"
done
# shellcheck disable=SC2086 # one word a setting; none holds a blank
cmake -S "$WORK/source" -B "$WORK/build" $settings -DKOVRA_TESTS=OFF -DKOVRA_BENCHMARKS=OFF \
  >"$WORK/configure.log" 2>&1 || fail "cmake failed: $(cat "$WORK/configure.log")"
cmake --build "$WORK/build" -j"${KOVRA_JOBS:-4}" >"$WORK/build.log" 2>&1 ||
  fail "the second build failed: $(tail -20 "$WORK/build.log")"

export SOURCE_DATE_EPOCH=1000000000
make_deb "$BUILD" "$WORK/first"
first=$deb
make_deb "$WORK/build" "$WORK/second"
second=$deb
if ! cmp -s "$first" "$second"; then
  # What differs: the file lists (names, modes, times), then each file's bytes.
  dpkg-deb -c "$first" >"$WORK/first.list"
  dpkg-deb -c "$second" >"$WORK/second.list"
  dpkg-deb -R "$first" "$WORK/first.tree"
  dpkg-deb -R "$second" "$WORK/second.tree"
  fail "the two builds differ:
$(diff "$WORK/first.list" "$WORK/second.list")
$(diff -r -q "$WORK/first.tree" "$WORK/second.tree" | sed "s|$WORK/||g")"
fi
echo "ok: two builds give the same $(basename "$first") ($(wc -c <"$first") bytes)"
