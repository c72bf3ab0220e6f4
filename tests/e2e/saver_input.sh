# Sourced after xsession.sh by the input tests: starting the saver, moving in picture
# pixels, and telling whether it still runs.

# Starts "vortamis /s" and waits until its frames show; the pid is in $saver.
start_saver() {
  start "$VORTAMIS" /s
  saver=$last_pid
  wait_until 20 screen_shows_web || fail "the saver does not show the web"
}

saver_window() {
  xdotool search --name '^Screen Saver Main Form$' | head -n1
}

# The screen pixel that shows picture pixel (x, y) on the 1920 x 1080 screen.
move_to_picture() {
  local x=$(( 240 + ($1 * 9 + 3) / 4 )) y=$(( ($2 * 9 + 3) / 4 ))
  xdotool mousemove "$x" "$y"
  # Lets the saver take this move before the next, so the two are not merged into one.
  sleep 0.2
}

saver_ended() { process_ended "$saver"; }

# A stop request that must not end the saver: it still runs a while later.
stays_running() {
  sleep 1
  ! saver_ended || fail "$1 ended the saver"
}

ends_with_status_0() {
  local status=0
  wait "$saver" || status=$?
  [ "$status" -eq 0 ] || fail "the saver ended with status $status"
}
