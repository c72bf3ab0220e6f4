#!/usr/bin/env bash
# The .deb holds the program, its desktop entry and icon and XScreenSaver's link to it, and
# declares what the program needs at run time.
# Usage: deb_contents.sh BUILD_DIR
set -euo pipefail
build=$1
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6, $7, $8}' | sed 's/ *$//')
for path in ./usr/bin/vortamis ./usr/share/applications/vortamis.desktop \
    ./usr/share/pixmaps/vortamis.xpm "./usr/libexec/xscreensaver/vortamis -> ../../bin/vortamis"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libfluidsynth3 libsodium23 "timgm6mb-soundfont | fluid-soundfont-gm"; do
  grep -qF "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/vortamis.desktop)
grep -qx 'Exec=vortamis /c' <<<"$desktop" || fail "the desktop entry does not open the dialog"
echo "PASS"
