#!/usr/bin/env bash
# "vortamis /x" runs the saver but keeps its start caption, so it blocks no later "/s".
# Usage: other_switch_keeps_caption.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3
source "$(dirname "$0")/xsession.sh"
start_xvfb

start "$VORTAMIS" /x
saver=$last_pid
wait_until 20 screen_shows_web || { screen_shows_web || true; fail "the screen does not show the web"; }
window_exists "ScreenSaver Main Form" || fail "the saver window lost its start caption"
! window_exists "Screen Saver Main Form" || fail "the saver took the running caption"
kill -0 "$saver" || fail "the saver ended"
echo "PASS"
