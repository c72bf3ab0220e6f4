#!/usr/bin/env bash
# A second "vortamis /s" while one runs ends at once with status 0; the first runs on.
# Usage: second_instance_exits.sh VORTAMIS
VORTAMIS=$1
source "$(dirname "$0")/xsession.sh"
start_xvfb

start "$VORTAMIS" /s
first=$last_pid
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"

status=0
timeout 20 "$VORTAMIS" /s || status=$?
[ "$status" -eq 0 ] || fail "the second saver ended with status $status (124: it kept running)"

kill -0 "$first" || fail "the first saver ended"
window_exists "Screen Saver Main Form" || fail "the first saver's window is gone"
[ "$(xwininfo -root -children | grep -Fc '"Screen Saver Main Form":')" -eq 1 ] ||
  fail "more than one saver window"
echo "PASS"
