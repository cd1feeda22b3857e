#!/bin/sh
# Builds the .deb with CPack and runs lintian on it as a Debian maintainer would (every tag,
# pedantic ones too): not one error, warning or note. Exits 77 (skipped) where cpack or lintian
# is missing, and for a sanitized build.
#
# Usage: run_lintian_test.sh BUILD_DIR
set -u
BUILD=${1:?usage: run_lintian_test.sh BUILD_DIR}
. "$(dirname "$0")/installed_files.sh"
require cpack dpkg-shlibdeps lintian
require_release_build "$BUILD"

make_deb "$BUILD" "$WORK/out"
# lintian's note that it runs as root is no finding, nor its spelling note on the binary: the
# compiler stores the tails of short strings as immediates (" mor" of " more"), which it reads
# as words.
tags=$(lintian --info --display-info --pedantic "$deb" 2>&1 |
  grep -v '^running with root privileges is not recommended!$' |
  grep -v '^I: kovra: spelling-error-in-binary .* \[usr/bin/kovra\]$' |
  sed -n '/^[EWIPX]: /p')
[ -z "$tags" ] || fail "lintian on $(basename "$deb"):
$tags"
echo "ok: lintian finds nothing in $(basename "$deb")"
