#!/usr/bin/env bash
# With two X screens, the one without the picture is covered black for the whole run, a
# click or a key there ends the run like one on the picture, and the cover goes with it.
# Usage: every_monitor_covered.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS PREVIEW_HOST
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3 PREVIEW_HOST=$4
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
start_xvfb -screen 0 1920x1080x24 -screen 1 800x600x24
export XDG_CONFIG_HOME="$work_dir/config"
display=$DISPLAY
export DISPLAY="$display.0"
second="$display.1"

# A white window stands for the desktop on the second screen.
DISPLAY=$second start "$PREVIEW_HOST" create 800 600
wait_until 10 xwininfo -display "$second" -name "Preview Host" || fail "no window on screen 1"

# The highest channel value anywhere on the second screen: 0 is all black.
second_screen_brightest() {
  import -display "$second" -window root -depth 8 "ppm:$work_dir/second.ppm" &&
    convert "$work_dir/second.ppm" -format '%[fx:int(255*maxima)]' info:
}
second_screen_is() { [ "$(second_screen_brightest)" = "$1" ]; }

[ "$(second_screen_brightest)" = 255 ] || fail "the white window does not show"
for stop in click key; do
  start_saver
  wait_until 10 second_screen_is 0 || fail "screen 1 is not covered black"
  xdotool mousemove --screen 1 400 300
  sleep 0.3
  case $stop in
    click) xdotool click 1 ;;
    key) xdotool key a ;;
  esac
  wait_until 10 saver_ended || fail "a $stop on screen 1 did not end the run"
  ends_with_status_0
  wait_until 10 second_screen_is 255 || fail "the cover on screen 1 stayed after the run"
done
echo "PASS"
