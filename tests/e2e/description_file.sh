#!/usr/bin/env bash
# The description file in XScreenSaver's format: well formed, named "vortamis" with the
# label "Vortamis", run with -root, with the music options and a description that puts the
# clock in the corner.
# Usage: description_file.sh VORTAMIS_XML
set -euo pipefail
XML=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
value() { xmllint --xpath "$1" "$XML"; }
xmllint --noout "$XML" || fail "not well formed"
[ "$(value 'string(/screensaver/@name)')" = vortamis ] || fail "name"
[ "$(value 'string(/screensaver/@_label)')" = Vortamis ] || fail "label"
[ "$(value 'string(/screensaver/command/@arg)')" = -root ] || fail "command"
[ "$(value 'string(/screensaver/boolean[@_label="Play music"]/@arg-unset)')" = -no-music ] ||
  fail "no \"Play music\" box that adds -no-music when cleared"
[ "$(value 'string(/screensaver/file[@_label="Music file"]/@arg)')" = '-music-file %' ] ||
  fail "no \"Music file\" chooser for -music-file"
description=$(value 'normalize-space(/screensaver/_description)')
[ -n "$description" ] || fail "no description"
grep -q 'clock ticking in the corner' <<<"$description" || fail "the clock is not in the corner"
echo "PASS"
