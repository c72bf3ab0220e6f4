# Sourced after xsession.sh by the input tests: starting the saver, moving in picture
# pixels, and telling whether it still runs.

# Starts "vortamis /s" and waits until its frames show; the pid is in $saver.
start_saver() {
  start "$VORTAMIS" /s
  saver=$last_pid
  wait_until 20 screen_shows_web || fail "the saver does not show the web"
}

# A protected run keeps the window inside the Composite overlay window, which the root's
# tree does not list: LOCK_ATTACKER, where a test has it, looks there too.
saver_window() {
  local found
  found=$(xdotool search --name '^Screen Saver Main Form$' 2>/dev/null | head -n1) || true
  if [ -z "$found" ] && [ -n "${LOCK_ATTACKER:-}" ]; then
    found=$("$LOCK_ATTACKER" find "Screen Saver Main Form") || true
  fi
  echo "$found"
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

# Sets the screen-saver password with "vortamis /a", typed into its change dialog.
set_password() {
  local dialog
  start "$VORTAMIS" /a
  dialog=$last_pid
  wait_until 20 window_exists "Change Screen Saver Password" || fail "no change dialog"
  xdotool windowfocus --sync "$(xdotool search --name '^Change Screen Saver Password$' | head -n1)"
  xdotool type --delay 30 "$1"
  xdotool key Tab
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until 20 process_ended "$dialog" || fail "the change dialog did not end"
}

# The prompt's own colour on the screen's middle row. The row is read whole first: with
# pipefail, a grep that stops at the first match would fail the pipeline.
prompt_shown() {
  local row
  row=$(import -window root -depth 8 -crop 1920x1+0+540 txt:-) && grep -qi '#203040' <<<"$row"
}
prompt_gone() { ! prompt_shown; }
