#!/bin/bash
# vortamis.scr under Wine ends on a move of 21 on the sums, a character key or a click, and
# not on a move along equal sums or a lone Shift. Run on the X display it is started with.
# Usage: stop_requests_e2e.sh PREFIX SCR
set -eu
source "$(dirname "$0")/wine_env.sh"
scr=$2
UsePrefix "$1"
UseVirtualDesktop on

DesktopArea() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop":' | head -1 |
    awk '{print $(NF-1) $NF}' | sed 's/^\([0-9]*x[0-9]*\)[+-][0-9]*[+-][0-9]*/\1/'
}
Running() { [ "$(DesktopArea)" = 640x480+0+0 ]; }
Ended() { ! kill -0 "$saver" 2>/dev/null; }

# The desktop lies at the screen's origin and takes the 640 x 480 mode, so screen pixels
# are the picture's pixels.
Move() {
  xdotool mousemove "$1" "$2"
  # Windows keeps only the newest mouse move in the queue: each one is taken before the next.
  sleep 0.3
}

# Starts /s, then moves to the picture's centre: wherever the first move the window got
# was, a move to the centre records the centre, which every later move is measured from.
StartSaver() {
  xdotool mousemove 100 100
  wine "$scr" /s 2>/dev/null &
  saver=$!
  WaitFor 300 Running || Fail "the saver did not take the display"
  sleep 1  # the loading texts and the web come before the first frame takes input
  Move 320 240
}

StaysRunning() {
  sleep 1
  Ended && Fail "$1 ended the saver"
  return 0
}

EndsWithStatus0() {
  WaitFor 150 Ended || Fail "$1 did not end the saver"
  local status=0
  wait "$saver" || status=$?
  [ "$status" = 0 ] || Fail "the saver ended with $status"
}

StartSaver
Move 330 240
Move 320 240
Move 340 240
StaysRunning "a move of 20 on the sums"
Move 341 240
EndsWithStatus0 "a move of 21 on the sums"

StartSaver
for point in "120 440" "520 40" "81 479" "560 0" "320 240"; do
  # shellcheck disable=SC2086
  Move $point
done
StaysRunning "a long move along equal sums"
xdotool key shift
StaysRunning "Shift alone"
xdotool key a
EndsWithStatus0 "a character key"

StartSaver
xdotool click 1
EndsWithStatus0 "a click"
echo "PASS"
