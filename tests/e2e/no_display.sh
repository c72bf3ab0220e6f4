#!/usr/bin/env bash
# Without an X display the program ends with status 1 and one line saying so, rather than
# aborting in Qt with a core dump. Usage: no_display.sh VORTAMIS
set -euo pipefail
VORTAMIS=$(readlink -f "$1")
work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$work_dir"
ulimit -c unlimited 2>/dev/null || true
for switch in /s -root /c; do
  status=0
  env -u DISPLAY -u QT_QPA_PLATFORM -u XSCREENSAVER_WINDOW timeout 20 "$VORTAMIS" "$switch" \
    >stdout.txt 2>stderr.txt || status=$?
  [ "$status" -eq 1 ] || fail "$switch ended with status $status: $(cat stderr.txt)"
  [ "$(wc -l <stderr.txt)" -eq 1 ] || fail "$switch wrote more than one line: $(cat stderr.txt)"
  grep -q '^vortamis: no X display could be opened' stderr.txt ||
    fail "$switch said: $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$switch wrote to standard output"
done
[ -z "$(find . -name 'core*' -print -quit)" ] || fail "a core was dumped"
echo "PASS"
