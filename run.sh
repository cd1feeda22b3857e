#!/usr/bin/env bash
# Builds kovra on Debian, installing any missing build packages first (with sudo when not root).
#   ./run.sh [program options]   build, then start the program
#   ./run.sh test                build, then run every test through CTest
# KOVRA_JOBS sets how many compilers and tests run at once (default: one per core).
set -euo pipefail
# The program runs in the caller's directory (where its files go by default and relative paths
# point); only the build happens in the source tree.
source_dir=$(cd "$(dirname "$0")" && pwd)

packages=(build-essential cmake pkg-config libsdl2-dev libfreetype-dev fonts-pc libpng-dev
          libgtest-dev libbenchmark-dev)
if [[ "${1:-}" == test ]]; then
  # The real-window tests run the program under a virtual X server driven by xdotool, the
  # terminal tests in tmux, the idle-CPU figures under /usr/bin/time; CI also builds the fuzz
  # targets with clang.
  packages+=(xvfb xdotool x11-apps imagemagick tmux time procps clang libclang-rt-14-dev)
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
cmake --build "$build_dir" -j"$jobs"

if [[ "${1:-}" == test ]]; then
  exec ctest --test-dir "$build_dir" --output-on-failure -j"$jobs"
fi
exec "$build_dir/kovra" "$@"
