#!/usr/bin/env bash
# When Qt's platform cannot start after the program's own display check passed (the X server
# refuses Qt's connection), or a platform that does not exist is asked for, the program ends
# with status 1 and one line of its own, and dumps no core.
# Usage: platform_start_fails.sh VORTAMIS ONE_CONNECTION_DISPLAY
source "$(dirname "$0")/xsession.sh"
VORTAMIS=$(readlink -f "$1")
ONE_CONNECTION_DISPLAY=$(readlink -f "$2")
start_xvfb
real=${DISPLAY#:}
lost=""
for number in $(seq 700 799); do
  [ -e "/tmp/.X11-unix/X$number" ] || { lost=$number; break; }
done
[ -n "$lost" ] || fail "no free display number"

cd "$work_dir"
ulimit -c unlimited 2>/dev/null || true
# Expects status 1 and exactly one line of the program's own that contains `what`.
expect_own_line() {
  local what=$1
  shift
  local status=0
  timeout 20 "$@" >stdout.txt 2>stderr.txt || status=$?
  [ "$status" -eq 1 ] || fail "$* ended with status $status: $(cat stderr.txt)"
  [ "$(grep -c '^vortamis: ' stderr.txt)" -eq 1 ] || fail "$* said: $(cat stderr.txt)"
  grep -q "$what" stderr.txt || fail "$* said: $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$* wrote to standard output"
}

for switch in /s /c; do
  rm -f "/tmp/.X11-unix/X$lost"
  start "$ONE_CONNECTION_DISPLAY" "$real" "$lost"
  wait_until 5 test -S "/tmp/.X11-unix/X$lost" || fail "the one-connection display did not start"
  expect_own_line "display :$lost" env DISPLAY=":$lost" QT_QPA_PLATFORM=xcb "$VORTAMIS" "$switch"
  [ "$(wc -l <stderr.txt)" -eq 1 ] || fail "$switch wrote more than one line: $(cat stderr.txt)"
  kill "$last_pid"
done
rm -f "/tmp/.X11-unix/X$lost"
expect_own_line "platform nosuchplatform" env QT_QPA_PLATFORM=nosuchplatform "$VORTAMIS" /s
[ -z "$(find . -name 'core*' -print -quit)" ] || fail "a core was dumped"
echo "PASS"
