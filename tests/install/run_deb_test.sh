#!/bin/sh
# Builds the .deb with CPack and installs it with dpkg into a scratch root that has a package
# database of its own (the machine's own root is never touched), then checks the package's
# dependencies and that the installed program answers --version from there. Exits 77 (skipped)
# where dpkg or cpack is missing.
#
# Usage: run_deb_test.sh BUILD_DIR VERSION
set -u
BUILD=${1:?usage: run_deb_test.sh BUILD_DIR VERSION}
VERSION=${2:?usage: run_deb_test.sh BUILD_DIR VERSION}
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kovra-deb-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
. "$(dirname "$0")/installed_files.sh"

(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
arch=$(dpkg --print-architecture)
deb="$WORK/out/kovra_${VERSION}_$arch.deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$WORK/out")"

[ "$(dpkg-deb -f "$deb" Package)" = kovra ] || fail "the package is not named kovra"
[ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ] || fail "the package version is not $VERSION"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libc6; do  # the C++ runtime is linked in
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

# A root of its own: dpkg keeps its database under ROOT/var/lib/dpkg and unpacks into ROOT. The
# libraries the package depends on are the machine's, not in that database.
root="$WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --no-triggers \
  -i "$deb" >"$WORK/dpkg.log" 2>&1 || fail "dpkg could not install it: $(cat "$WORK/dpkg.log")"
dpkg --root="$root" -s kovra 2>/dev/null | grep -q '^Status: install ok installed' ||
  fail "dpkg does not list kovra as installed in the scratch root"
check_installed "$root/usr" "$VERSION"
echo "ok: $(basename "$deb") installed into a scratch root ($depends)"
