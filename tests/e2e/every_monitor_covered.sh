#!/usr/bin/env bash
# With a second monitor, the one without the picture is covered black for the whole run, a
# click or a key there ends the run like one on the picture, and the cover goes with it.
#   monitors   one X screen split into two monitors, as RandR reports a desktop's outputs
#   monitor_added  the second of those monitors comes during the run, and goes again
#   x_screens  two X screens of one display
#   cover_unmapped  another client unmaps the cover: it comes back at once
# Usage: every_monitor_covered.sh CASE VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS PREVIEW_HOST
CASE=$1 VORTAMIS=$2 SCREEN_SHOWS_PICTURE=$3 WEB_CANVAS=$4 PREVIEW_HOST=$5
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
export XDG_CONFIG_HOME="$work_dir/config"

case $CASE in
  monitors)
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor FIRST 1920/510x1080/290+0+0 screen >/dev/null
    xrandr --setmonitor SECOND 1920/510x1080/290+1920+0 none >/dev/null
    [ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || fail "no two monitors"
    first=$DISPLAY second=$DISPLAY second_area=1920x1080+1920+0
    export SCREENSHOT_AREA=1920x1080+0+0  # the picture's monitor, for screen_shows_web
    ;;
  monitor_added)  # the second monitor comes during the run, and goes again
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor FIRST 1920/510x1080/290+0+0 screen >/dev/null
    first=$DISPLAY second=$DISPLAY second_area=1920x1080+1920+0
    export SCREENSHOT_AREA=1920x1080+0+0
    ;;
  cover_unmapped)
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor FIRST 1920/510x1080/290+0+0 screen >/dev/null
    xrandr --setmonitor SECOND 1920/510x1080/290+1920+0 none >/dev/null
    first=$DISPLAY second=$DISPLAY second_area=1920x1080+1920+0
    export SCREENSHOT_AREA=1920x1080+0+0
    ;;
  x_screens)
    start_xvfb -screen 0 1920x1080x24 -screen 1 800x600x24
    first="$DISPLAY.0" second="$DISPLAY.1" second_area=800x600+0+0
    ;;
  *) fail "unknown case $CASE" ;;
esac
export DISPLAY=$first

# A white window stands for the desktop on the second monitor.
size=${second_area%%+*}
DISPLAY=$second start "$PREVIEW_HOST" create "${size%x*}" "${size#*x}"
wait_until 10 xwininfo -display "$second" -name "Preview Host" || fail "no desktop window"
desktop=$(xwininfo -display "$second" -name "Preview Host" | awk '/Window id:/ {print $4}')
xdotool windowmove "$desktop" "$(cut -d+ -f2 <<<"$second_area")" 0
sleep 0.3

# The highest channel value anywhere on the second monitor: 0 is all black.
second_monitor_brightest() {
  import -display "$second" -window root -crop "$second_area" -depth 8 \
    "ppm:$work_dir/second.ppm" &&
    convert "$work_dir/second.ppm" -format '%[fx:int(255*maxima)]' info:
}
second_monitor_is() { [ "$(second_monitor_brightest)" = "$1" ]; }

second_monitor_is 255 || fail "the desktop window does not show"
if [ "$CASE" = monitor_added ]; then
  start_saver
  second_monitor_is 255 || fail "an area of no monitor was covered"
  xrandr --setmonitor SECOND 1920/510x1080/290+1920+0 none >/dev/null
  wait_until 10 second_monitor_is 0 || fail "the monitor that came was not covered"
  xrandr --delmonitor SECOND >/dev/null
  wait_until 10 second_monitor_is 255 || fail "the cover stayed after its monitor went"
  xdotool key a
  wait_until 10 saver_ended || fail "a key did not end the run"
  ends_with_status_0
  echo "PASS"
  exit 0
fi
if [ "$CASE" = cover_unmapped ]; then
  start_saver
  wait_until 10 second_monitor_is 0 || fail "the second monitor is not covered black"
  cover=$(xwininfo -root -children | awk '/ 1920x1080\+1920\+0 / && !/Preview Host/ {print $1}' | head -n1)
  [ -n "$cover" ] || fail "no cover window"
  xdotool windowunmap "$cover"
  sleep 0.5
  second_monitor_is 0 || fail "the cover stayed away after it was unmapped"
  xdotool key a
  wait_until 10 saver_ended || fail "a key did not end the run"
  ends_with_status_0
  echo "PASS"
  exit 0
fi
pointer_on_second=$(( $(cut -d+ -f2 <<<"$second_area") + 300 ))
for stop in click key; do
  start_saver
  wait_until 10 second_monitor_is 0 || fail "the second monitor is not covered black"
  if [ "$CASE" = x_screens ]; then
    xdotool mousemove --screen 1 300 300
  else
    xdotool mousemove "$pointer_on_second" 300
  fi
  sleep 0.3
  case $stop in
    click) xdotool click 1 ;;
    key) xdotool key a ;;
  esac
  wait_until 10 saver_ended || fail "a $stop on the second monitor did not end the run"
  ends_with_status_0
  wait_until 10 second_monitor_is 255 || fail "the cover stayed after the run"
done
echo "PASS"
