#!/usr/bin/env bash
# The password-protected saver holds the screen and the input whatever another client does:
#   unmapped        another client unmaps the saver window
#   minimised       a window manager is asked to iconify it, and to hide it
#   destroyed       another client destroys the saver window
#   reparented      another client moves the saver window into an unmapped window of its own
#   resized         another client shrinks the saver window and moves it aside
#   grab_elsewhere  another client holds the keyboard and the pointer when the saver starts
#   grab_stolen     with the prompt open, another client unmaps the window and takes the
#                   grab before the saver can retake it
# Each time the saver covers the screen again and takes the input back (no other client
# can grab it), and only the password ends it. And, without a password:
#   first_position  the pointer's position when the saver appears is its first position,
#                   so one jump of the pointer ends the run
# Usage: saver_lock.sh CASE VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS PREVIEW_HOST INPUT_GRABBER
#        LOCK_ATTACKER
CASE=$1 VORTAMIS=$2 SCREEN_SHOWS_PICTURE=$3 WEB_CANVAS=$4 PREVIEW_HOST=$5 INPUT_GRABBER=$6
LOCK_ATTACKER=$7
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"
password="web-of-$$"

# The highest channel value on the screen: 0 is all black.
screen_brightest() {
  screenshot "$work_dir/bright.ppm" &&
    convert "$work_dir/bright.ppm" -format '%[fx:int(255*maxima)]' info:
}
screen_is_black() { [ "$(screen_brightest)" = 0 ]; }
screen_not_black() { ! screen_is_black; }
saver_viewable() {
  local window
  window=$(saver_window) && [ -n "$window" ] && xwininfo -id "$window" | grep -q IsViewable
}
input_free() { "$INPUT_GRABBER" try; }
input_held() { ! input_free; }

# The saver shows the web again, holds the input, and ends with the password only.
expect_locked_again() {
  wait_until 10 saver_viewable || fail "the saver window stayed away after it was $1"
  wait_until 10 input_held || fail "another client can grab the input after the window was $1"
  wait_until 10 screen_shows_web || fail "the web did not come back after the window was $1"
  xdotool key a
  wait_until 10 prompt_shown || fail "a key did not open the prompt after the window was $1"
  ! saver_ended || fail "the saver ended without the password"
  xdotool type --delay 30 "$password"
  xdotool key Return
  wait_until 10 saver_ended || fail "the right password did not end the saver"
  ends_with_status_0
}

case $CASE in
  unmapped)
    set_password "$password"
    start_saver
    window=$(saver_window)
    xwininfo -id "$window" | grep -q "Override Redirect State: yes" ||
      fail "the saver window is one that window managers manage"
    xprop -id "$window" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the saver window has no icon"
    input_held || fail "the saver does not hold the input"
    xdotool windowunmap "$window"
    expect_locked_again unmapped
    ;;
  minimised)
    set_password "$password"
    start openbox --sm-disable
    wait_until 10 wmctrl -m || fail "the window manager did not start"
    start_saver
    xdotool windowminimize "$(saver_window)"
    sleep 0.5
    saver_viewable || fail "the window manager iconified the saver"
    wmctrl -i -r "$(saver_window)" -b add,hidden
    sleep 0.5
    expect_locked_again hidden
    ;;
  destroyed)
    set_password "$password"
    start_saver
    "$PREVIEW_HOST" destroy "$(saver_window)" || fail "the window could not be destroyed"
    expect_locked_again destroyed
    ;;
  reparented)
    set_password "$password"
    start_saver
    start "$PREVIEW_HOST" create 100 100
    wait_until 10 window_exists "Preview Host" || fail "no host window"
    host=$(xwininfo -root -children | awk '/"Preview Host"/ {print $1}')
    xdotool windowunmap "$host"
    xdotool windowreparent "$(saver_window)" "$host"
    expect_locked_again "moved into a hidden window"
    ;;
  resized)
    set_password "$password"
    start_saver
    xdotool windowsize "$(saver_window)" 200 200
    xdotool windowmove "$(saver_window)" 500 500
    covers_screen() { xwininfo -id "$(saver_window)" | grep -q -- "-geometry 1920x1080+0+0"; }
    wait_until 10 covers_screen || fail "the saver window no longer covers the screen"
    expect_locked_again "resized"
    ;;
  grab_elsewhere)
    set_password "$password"
    "$INPUT_GRABBER" hold >"$work_dir/grabber.out" &
    grabber=$!
    started_pids+=("$grabber")
    wait_until 10 grep -q held "$work_dir/grabber.out" || fail "the other client got no grab"
    start "$VORTAMIS" /s
    saver=$last_pid
    wait_until 10 saver_viewable || fail "no saver window"
    sleep 1
    screen_is_black || fail "the saver shows more than black while another client has the input"
    # After a few seconds one line says why; the scene still does not show.
    wait_until 10 screen_not_black ||
      fail "nothing says that another program holds the keyboard"
    ! screen_shows_web || fail "the scene shows while another client holds the input"
    kill "$grabber"
    wait_until 10 screen_shows_web || fail "the scene did not show once the input was free"
    input_held || fail "the saver did not take the input once it was free"
    expect_locked_again "grabbed elsewhere"
    ;;
  grab_stolen)
    set_password "$password"
    start_saver
    window=$(saver_window)
    xdotool click 1
    wait_until 10 prompt_shown || fail "a click did not open the prompt"
    "$INPUT_GRABBER" steal "$window" >"$work_dir/grabber.out" &
    grabber=$!
    started_pids+=("$grabber")
    wait_until 10 grep -q held "$work_dir/grabber.out" || fail "the other client got no grab"
    wait_until 10 saver_viewable || fail "the saver window stayed away"
    sleep 0.5
    screen_is_black || fail "the prompt or the scene shows while another client has the input"
    wait_until 10 screen_not_black || fail "nothing says that another program holds the keyboard"
    ! prompt_shown || fail "the prompt shows while another client has the input"
    kill "$grabber"
    wait_until 10 prompt_shown || fail "the prompt did not come back with the input"
    input_held || fail "the saver did not take the input back"
    xdotool type --delay 30 "$password"
    xdotool key Return
    wait_until 10 saver_ended || fail "the right password did not end the saver"
    ends_with_status_0
    ;;
  first_position)
    xdotool mousemove 100 100
    start_saver
    xdotool mousemove 400 400
    wait_until 10 saver_ended || fail "one jump from where the pointer rested did not end the run"
    ends_with_status_0
    ;;
  *) fail "unknown case $CASE" ;;
esac
echo "PASS"
