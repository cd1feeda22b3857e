#!/bin/sh
# Builds the .deb with CPack and installs it with dpkg into a scratch root that has a package
# database of its own (the machine's own root is never touched), then checks the package's
# dependencies and that the installed program answers --version from there. Exits 77 (skipped)
# where dpkg or cpack is missing.
#
# Usage: run_deb_test.sh BUILD_DIR VERSION PACKAGE_VERSION
set -u
BUILD=${1:?usage: run_deb_test.sh BUILD_DIR VERSION PACKAGE_VERSION}
VERSION=${2:?usage: run_deb_test.sh BUILD_DIR VERSION PACKAGE_VERSION}
PACKAGE_VERSION=${3:?usage: run_deb_test.sh BUILD_DIR VERSION PACKAGE_VERSION}
. "$(dirname "$0")/installed_files.sh"
require cpack dpkg dpkg-deb dpkg-shlibdeps

make_deb "$BUILD" "$WORK/out"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "kovra_${PACKAGE_VERSION}_$arch.deb" ] || fail "the package is $deb"

[ "$(dpkg-deb -f "$deb" Package)" = kovra ] || fail "the package is not named kovra"
[ "$(dpkg-deb -f "$deb" Version)" = "$PACKAGE_VERSION" ] ||
  fail "the package version is not $PACKAGE_VERSION"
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
