#!/usr/bin/env bash
# The real saver ends on a move beyond 20 picture pixels on the sums, a character key or a
# click, and not on a move along equal sums, a lone Shift or a close request.
# Usage: stop_requests.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS PREVIEW_HOST
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3 PREVIEW_HOST=$4
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"  # no password, default settings

# The 1920 x 1080 screen shows the picture 2.25 times enlarged from x = 240 on.
start_saver
move_to_picture 330 240  # whatever came first, the centre below is recorded next
move_to_picture 320 240
move_to_picture 340 240  # 20 more on the sums: inside the margin
stays_running "a move of 20 on the sums"
move_to_picture 341 240
wait_until 10 saver_ended || fail "a move of 21 on the sums did not end the saver"
ends_with_status_0

start_saver
move_to_picture 320 240
for point in "120 440" "520 40" "81 479" "320 240" "560 0"; do
  # shellcheck disable=SC2086
  move_to_picture $point
done
stays_running "a long move along equal sums"
xdotool key shift
stays_running "Shift alone"
# The close request a window manager sends for a close button or Alt+F4.
"$PREVIEW_HOST" close "$(saver_window)" || fail "no close request could be sent"
stays_running "a close request"
xdotool key a
wait_until 10 saver_ended || fail "a character key did not end the saver"
ends_with_status_0

start_saver
xdotool click 1
wait_until 10 saver_ended || fail "a click did not end the saver"
ends_with_status_0
echo "PASS"
