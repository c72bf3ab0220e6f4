#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows program and runs every test:
# the core suite natively and under Wine, the Qt backend's, and the end-to-end ones on Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build linux test win32

jobs="$(nproc)"
win32="$root/build/win32"
linux="$root/build/linux"

cmake -S "$root" -B "$win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DVORTAMIS_WERROR=ON -DVORTAMIS_BUILD_BENCH=OFF
cmake --build "$win32" -j "$jobs"

# As root (as on CI) the suite also installs the .deb and removes it again; a developer's
# own run leaves the system alone.
deb_install=OFF
[ "$(id -u)" -ne 0 ] || deb_install=ON
# The tests and benchmarks are asked for by name: scripts/run.sh builds in the same folder
# without them.
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORTAMIS_BUILD_TESTS=ON -DVORTAMIS_BUILD_BENCH=ON -DVORTAMIS_WERROR=ON \
  -DVORTAMIS_WIN32_BUILD_DIR="$win32" \
  -DVORTAMIS_TEST_DEB_INSTALL="$deb_install"
cmake --build "$linux" -j "$jobs"

cd "$linux"
ctest --output-on-failure -j "$jobs" "$@"
