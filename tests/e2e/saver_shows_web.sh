#!/usr/bin/env bash
# "vortamis /s" takes the whole screen and shows the web scaled, between black bars, and
# shows it again once something that covered it has gone.
# Usage: saver_shows_web.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3
source "$(dirname "$0")/xsession.sh"
start_xvfb

start "$VORTAMIS" /s
saver=$last_pid
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
wait_until 20 screen_shows_web || { screen_shows_web || true; fail "the screen does not show the web"; }
# A window laid over the whole screen and taken away again: what it covered is painted anew.
xrefresh -black
wait_until 5 screen_shows_web || fail "the web did not come back after the screen was covered"
kill -0 "$saver" || fail "the saver ended"
echo "PASS"
