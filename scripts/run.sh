#!/usr/bin/env bash
# Installs what building and running need (not the test tools: scripts/test.sh installs
# those), builds the Linux program (and what `cmake --install` takes with it) and starts
# the full-screen saver.
# Extra arguments replace the default switch: scripts/run.sh /c
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build linux

build="$root/build/linux"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORTAMIS_BUILD_TESTS=OFF -DVORTAMIS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vortamis_installable

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "vortamis needs an X or a Wayland display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi
[ $# -gt 0 ] || set -- /s
exec "$build/backends/qt/vortamis" "$@"
