#!/usr/bin/env bash
# The .deb holds the stripped program, its desktop entry and icon, XScreenSaver's link to
# it, its default tune, its manual page and Debian's documents, declares what the program
# needs at run time, and lintian (where installed) finds no error and no warning in it.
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
    ./usr/share/pixmaps/vortamis.xpm "./usr/libexec/xscreensaver/vortamis -> ../../bin/vortamis" \
    ./usr/share/man/man6/vortamis.6.gz ./usr/share/doc/vortamis/copyright \
    ./usr/share/doc/vortamis/changelog.gz ./usr/share/vortamis/Rider.mid; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libfluidsynth3 libsodium23 "timgm6mb-soundfont | fluid-soundfont-gm"; do
  grep -qF "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/vortamis.desktop)
grep -qx 'Exec=vortamis /c' <<<"$desktop" || fail "the desktop entry does not open the dialog"

unpacked="$out/root"
dpkg-deb -x "$deb" "$unpacked"
file "$unpacked/usr/bin/vortamis" | grep -q ', stripped' || fail "the program is not stripped"
zcat "$unpacked/usr/share/man/man6/vortamis.6.gz" | grep -qx '.SS XScreenSaver options' ||
  fail "the manual page does not list the XScreenSaver options"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$unpacked/usr/share/doc/vortamis/copyright" || fail "the copyright file is not machine-readable"

if command -v lintian >/dev/null; then
  # Root is warned against, not refused; the warning is lintian's own line on stderr.
  findings=$(lintian --no-tag-display-limit "$deb" 2>/dev/null) || true
  if grep -E '^[EW]: ' <<<"$findings"; then fail "lintian finds errors or warnings"; fi
else
  echo "lintian is not installed: its check is skipped"
fi
echo "PASS"
