#!/usr/bin/env bash
# Builds kovra on Debian, installing any missing build packages first (with sudo when not root).
#   ./run.sh [program options]   build, then start the program
#   ./run.sh test                build, then run every test through CTest
#   ./run.sh web                 build the page into build-web/site/ and serve it on port 8080
# KOVRA_JOBS sets how many compilers and tests run at once (default: one per core).
set -euo pipefail
# The program runs in the caller's directory (where its files go by default and relative paths
# point); only the build happens in the source tree.
source_dir=$(cd "$(dirname "$0")" && pwd)

packages=(build-essential cmake pkg-config libsdl2-dev libfreetype-dev fonts-pc libpng-dev
          libgtest-dev libbenchmark-dev nlohmann-json3-dev libxlsxwriter-dev libxtst-dev
          libxdamage-dev)
if [[ "${1:-}" == test ]]; then
  # The real-window tests run the program under a virtual X server driven by xdotool, the
  # terminal tests in tmux, the door tests over socat and telnet (decoding code page 437 with
  # Python's codec), the idle-CPU figures under /usr/bin/time; CI also builds the fuzz targets
  # with clang.
  packages+=(xvfb xdotool x11-apps imagemagick tmux socat telnet python3 time procps clang
             libclang-rt-14-dev)
  # CI checks the house rules with clang-format and clang-tidy on build/'s compile commands.
  packages+=(clang-format clang-tidy)
  # The reader's workbook is read back with openpyxl.
  packages+=(python3-openpyxl)
  # The install tests check the man pages, the desktop entry and the .deb (built by CPack with
  # dpkg-shlibdeps, installed by dpkg into a scratch root, checked by lintian), the AppStream
  # metadata, the systemd units (systemd-analyze; systemd-socket-activate runs --telnet for a
  # telnet caller) and the bash completion.
  packages+=(groff-base man-db desktop-file-utils dpkg-dev lintian appstream systemd
             bash-completion)
  # The page's tests drive Debian's chromium with playwright-core from npm.
  packages+=(emscripten chromium)
  # Debian's npm would replace a newer Node.js that is already there.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi
if [[ "${1:-}" == web ]]; then
  packages+=(emscripten python3)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=${KOVRA_JOBS:-$(nproc)}
build_dir=$source_dir/build
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what is run gets built: the program alone, the page's font baker, or everything for tests.
case "${1:-}" in
  test) cmake --build "$build_dir" -j"$jobs" ;;
  web) cmake --build "$build_dir" -j"$jobs" --target fontbake ;;
  *) cmake --build "$build_dir" -j"$jobs" --target kovra ;;
esac

# The page: a second build folder with emscripten's toolchain; fontbake comes from build/.
build_page() {
  export NODE_PATH=/usr/share/nodejs  # where Debian's emcc finds acorn
  local emscripten
  emscripten=$(dirname "$(readlink -f "$(command -v emcc)")")
  cmake -S "$source_dir" -B "$source_dir/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DKOVRA_NATIVE_BUILD="$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$emscripten/cmake/Modules/Platform/Emscripten.cmake" >/dev/null
  cmake --build "$source_dir/build-web" -j"$jobs"
}

if [[ "${1:-}" == test ]]; then
  build_page
  # playwright-core and pngjs at the versions of the committed lock file; no browser download.
  (cd "$source_dir/tests/hosts/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  exec ctest --test-dir "$build_dir" --output-on-failure -j"$jobs"
fi
if [[ "${1:-}" == web ]]; then
  build_page
  port=${KOVRA_WEB_PORT:-8080}
  echo "The page is on http://localhost:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$source_dir/build-web/site"
fi
exec "$build_dir/kovra" "$@"
