#!/usr/bin/env bash
# The .deb holds the stripped, hardened program, its desktop entry and icons, XScreenSaver's
# link to it, its default tune, its manual page and Debian's documents, declares what the
# program needs at run time, and lintian (where installed) finds no error, no warning and no
# hardening tag in it.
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
    ./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/vortamis.png \
    ./usr/share/man/man6/vortamis.6.gz ./usr/share/doc/vortamis/copyright \
    ./usr/share/doc/vortamis/changelog.gz ./usr/share/vortamis/Rider.mid; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libfluidsynth3 libsodium23 "timgm6mb-soundfont | fluid-soundfont-gm"; do
  grep -qF "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
# The description tells the one command that lists the saver in XScreenSaver.
grep -qF ' runs vortamis --add-to-xscreensaver once.' <<<"$(dpkg-deb -f "$deb" Description)" ||
  fail "the description does not tell how to list the saver: $(dpkg-deb -f "$deb" Description)"
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/vortamis.desktop)
grep -qx 'Exec=vortamis /c' <<<"$desktop" || fail "the desktop entry does not open the dialog"
grep -qx 'Icon=vortamis' <<<"$desktop" || fail "the desktop entry does not name the icon"
grep -Eqx 'Keywords=([^;]+;)*screensaver;([^;]+;)*' <<<"$desktop" ||
  fail "the desktop entry has no Keywords with screensaver"

unpacked="$out/root"
dpkg-deb -x "$deb" "$unpacked"
file "$unpacked/usr/bin/vortamis" | grep -q ', stripped' || fail "the program is not stripped"
# Read whole before grep, which would close the pipe early.
program_elf="$(readelf -dlW "$unpacked/usr/bin/vortamis")"
grep -q 'FLAGS.*BIND_NOW' <<<"$program_elf" || fail "the program is not bound now"
grep -q GNU_RELRO <<<"$program_elf" || fail "the program has no RELRO"
grep -q '__[a-z_]*_chk' <<<"$(nm -D "$unpacked/usr/bin/vortamis")" ||
  fail "the program calls no fortified function"

# Each theme icon is the scene's spider drawn at its size: in the scene's colours only
# (brown, grey, white, black) on a transparent ground, and not the 32-pixel pixmap enlarged.
flat() { convert "$1" "${@:3}" -background magenta -flatten "$2"; }
for size in 48 64 128 256; do
  icon="$unpacked/usr/share/icons/hicolor/${size}x$size/apps/vortamis.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] ||
    fail "the $size-px icon is not one"
  flat "$icon" "$out/icon.png"
  colours=$(convert "$out/icon.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' |
    sort | tr '\n' ' ')
  for colour in $colours; do
    case $colour in
      '#A04800' | '#C4C4C4' | '#FFFFFF' | '#000000' | '#FF00FF') ;;
      *) fail "the $size-px icon has a colour the scene has not: $colour" ;;
    esac
  done
  grep -q '#A04800' <<<"$colours" || fail "the $size-px icon has no brown spider"
  [ "$(convert "$out/icon.png" -format '%[hex:p{0,0}]' info:)" = FF00FF ] ||
    fail "the $size-px icon's corner is not transparent"
  flat "$unpacked/usr/share/pixmaps/vortamis.xpm" "$out/enlarged.png" \
    -filter point -resize "${size}x$size"
  differ=$(compare -metric AE "$out/enlarged.png" "$out/icon.png" null: 2>&1) || true
  [ "$differ" -gt $((size * size / 20)) ] || fail "the $size-px icon is the pixmap enlarged"
done
zcat "$unpacked/usr/share/man/man6/vortamis.6.gz" | grep -qx '.SS XScreenSaver options' ||
  fail "the manual page does not list the XScreenSaver options"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$unpacked/usr/share/doc/vortamis/copyright" || fail "the copyright file is not machine-readable"

if command -v lintian >/dev/null; then
  # Root is warned against, not refused; the warning is lintian's own line on stderr.
  findings=$(lintian -I --no-tag-display-limit "$deb" 2>/dev/null) || true
  if grep -E '^[EW]: ' <<<"$findings"; then fail "lintian finds errors or warnings"; fi
  if grep -E '^I: .*hardening-' <<<"$findings"; then fail "lintian finds hardening missing"; fi
else
  echo "lintian is not installed: its check is skipped"
fi
echo "PASS"
