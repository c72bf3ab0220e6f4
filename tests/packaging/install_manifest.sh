#!/usr/bin/env bash
# `cmake --install` of this build lists every file and link it puts down in the build's
# install_manifest.txt, XScreenSaver's link included, and the README's uninstall command
# removes by that list all that was installed.
# Usage: install_manifest.sh BUILD_DIR
set -euo pipefail
build=$(readlink -f "$1")
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$out/usr"
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install failed"; }
manifest="$build/install_manifest.txt"
[ -s "$manifest" ] || fail "no install manifest"

installed=$(find "$prefix" -type f -o -type l | sort)
listed=$(sort "$manifest")
[ "$installed" = "$listed" ] || fail "the manifest (<) and the installed files (>) differ:
$(diff <(echo "$listed") <(echo "$installed") || true)"
link="$prefix/libexec/xscreensaver/vortamis"
[ -L "$link" ] && [ "$(readlink "$link")" = ../../bin/vortamis ] ||
  fail "no XScreenSaver link to the program"
grep -qxF "$link" "$manifest" || fail "the manifest leaves out the link"
[ -x "$prefix/bin/vortamis" ] || fail "no program"

# The README's uninstall, in the build folder.
(cd "$build" && xargs -d '\n' rm -f -- <install_manifest.txt)
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "the manifest's uninstall left: $left"
echo "PASS"
