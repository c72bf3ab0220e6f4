#!/usr/bin/env bash
# The description file in XScreenSaver's format: well formed, named "vortamis" with the
# label "Vortamis", run with -root, and with a description.
# Usage: description_file.sh VORTAMIS_XML
set -euo pipefail
XML=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
value() { xmllint --xpath "$1" "$XML"; }
xmllint --noout "$XML" || fail "not well formed"
[ "$(value 'string(/screensaver/@name)')" = vortamis ] || fail "name"
[ "$(value 'string(/screensaver/@_label)')" = Vortamis ] || fail "label"
[ "$(value 'string(/screensaver/command/@arg)')" = -root ] || fail "command"
[ -n "$(value 'normalize-space(/screensaver/_description)')" ] || fail "no description"
echo "PASS"
