#!/usr/bin/env bash
# The password-protected saver holds what the screen shows, and takes no other client's word
# for what happened. A magenta window stands for the desktop under the saver; for each
# attack the root window is sampled every few ms, and the longest time the desktop showed
# is printed. The attacks:
#   lowered            the saver window restacked below its siblings
#   raised_over        another window mapped over the saver (400 x 300)
#   desktop_raised     the desktop's window raised above the saver
#   pushy              another window that keeps raising itself, inside the Composite
#                      overlay window where the saver's lives: the saver shows black and
#                      no prompt while it does, the scene once it stops
#   cover_lowered, cover_moved, cover_reparented, cover_destroyed
#                      the same against the black cover of a second monitor
#   cover_untouched    the same screens without an attack
#   synthetic_unmap    a sent UnmapNotify about the saver window, which stays mapped
#   synthetic_input    sent key and button events: no prompt opens
#   wrong_passwords    a second wrong password is followed by a longer wait: the prompt
#                      stays (its field closed) for 2 s before the next try
#   password_removed   the password file deleted during the run: a key ends it
#   focus_none         no password; the X input focus put on no window during the run, as
#                      XWayland's window manager does: the saver takes it back, and a key
#                      ends it (only without a window manager: the attacker plays one)
#   scene_crashed      the scene's process killed by SIGSEGV: the desktop never shows
#   signals            SIGHUP, SIGPIPE, SIGINT, SIGQUIT, SIGUSR1 and SIGUSR2 to the lock
#   monitor_deleted    another client deletes the second RandR monitor during the run:
#                      its area stays covered
#   outside_monitors   one monitor on the left half of the root: the right half, outside
#                      every monitor, is covered too
#   second_while_hung  the scene's process stopped (SIGSTOP): a second "/s" ends at once,
#                      since the lock still holds the screen, and a key still opens the
#                      prompt
#   x_screens          a second X screen of the display, with a desktop of its own: covered
#   new_after_hung     the right password ends a run whose scene's process is stopped; a
#                      "/s" started at once after it runs and locks, though the old run may
#                      still wait for its scene
#   redirected         the saver window redirected off the screen (Composite) for 3 s
#   root_redirected    every child of the root redirected off the screen: the scene still
#                      shows, and a key opens a prompt that shows
#   overlay_painted    a fake password box painted on the Composite overlay window for 3 s:
#                      none of it shows
#   redirected_painted the saver window redirected, then the box painted on the overlay:
#                      the saver makes a new window, and the box is gone in moments
#   flood              8 s of a full-screen override-redirect window mapped and unmapped
#                      without pause: its colour is gone within 100 ms of the end, and a
#                      key opens the prompt
#   picom, xcompmgr    a compositor runs from before the start: the scene shows, the lock
#                      holds
#   overlay_flood      the same flood inside the Composite overlay window, where the
#                      saver's window lives
#   picom_later, xcompmgr_later
#                      the same, the compositor started once the saver runs
#   second_instance    a second "vortamis /s" finds the locked run's window in the overlay
#                      window and ends at once with status 0; the first stays locked
# Each one also with a window manager running when WM is "openbox".
# Usage: screen_held.sh CASE WM VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS PREVIEW_HOST
#        LOCK_ATTACKER
CASE=$1 WM=$2 VORTAMIS=$3 SCREEN_SHOWS_PICTURE=$4 WEB_CANVAS=$5 PREVIEW_HOST=$6 LOCK_ATTACKER=$7
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
export XDG_CONFIG_HOME="$work_dir/config"
password="web-of-$$"
desktop_colour=ff00ff
watch_ms=3000

case $CASE in
  cover_* | monitor_deleted)
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor FIRST 1920/510x1080/290+0+0 screen >/dev/null
    xrandr --setmonitor SECOND 1920/510x1080/290+1920+0 none >/dev/null
    export SCREENSHOT_AREA=1920x1080+0+0
    ;;
  x_screens)
    start_xvfb -screen 0 1920x1080x24 -screen 1 800x600x24
    second_screen="${DISPLAY%.*}.1"
    ;;
  outside_monitors)
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor ONLY 1920/510x1080/290+0+0 screen >/dev/null
    export SCREENSHOT_AREA=1920x1080+0+0
    ;;
  *) start_xvfb ;;
esac
[ "$CASE" = focus_none ] || set_password "$password"
if [ "$WM" = openbox ]; then
  start openbox --sm-disable
  wait_until 10 wmctrl -m || fail "the window manager did not start"
fi
start "$LOCK_ATTACKER" desktop "$desktop_colour"
desktop_log="$work_dir/program.$((${#started_pids[@]} - 1)).log"
wait_until 10 window_exists "Lock Attacker" || fail "no desktop window"

# Samples the screen while the attack runs; the desktop may show for a moment, but must be
# gone well before the watch ends and stay away.
watch_start() {
  "$LOCK_ATTACKER" watch "$desktop_colour" "$watch_ms" >"$work_dir/watch.out" &
  watcher=$!
  started_pids+=("$watcher")
  sleep 0.1
}
watch_expect_held() {
  wait "$watcher" || fail "the watch failed"
  local longest last
  read -r _ longest _ last _ <"$work_dir/watch.out"
  echo "desktop visible at most ${longest} ms (last seen at ${last} ms of ${watch_ms}) after: $1"
  [ "$last" -lt $((watch_ms - 1000)) ] || fail "the desktop still showed after $1"
}
screen_brightest() {
  screenshot "$work_dir/bright.ppm" &&
    convert "$work_dir/bright.ppm" -format '%[fx:int(255*maxima)]' info:
}
# Ends the run with the password, after checking that a real key opens a prompt that shows.
expect_locked() {
  wait_until 10 screen_shows_web || fail "the web did not show after $1"
  xdotool key a
  wait_until 10 prompt_shown || fail "a key did not open a visible prompt after $1"
  ! saver_ended || fail "the saver ended without the password"
  xdotool type --delay 30 "$password"
  xdotool key Return
  wait_until 10 saver_ended || fail "the right password did not end the saver"
  ends_with_status_0
}
# The window that covers the second monitor: a cover of its own, or the lock's one window
# over the whole root.
cover_window() {
  {
    xwininfo -root -children |
      awk '/ (1920x1080\+1920\+0|3840x1080\+0\+0) / && !/Lock Attacker/ {print $1}'
    "$LOCK_ATTACKER" overlay-children |
      awk '$2 == "1920x1080+1920+0" || $2 == "3840x1080+0+0" {print $1}'
  } | head -n1
}

# The scene's process, the lock's only child.
scene_process() { pgrep -P "$saver" | head -n1 || true; }
second_monitor_watch() {
  "$LOCK_ATTACKER" watch "$desktop_colour" "$watch_ms" 1920x1080+1920+0 >"$work_dir/watch.out" &
  watcher=$!
  started_pids+=("$watcher")
  sleep 0.1
}
desktop_never_shown() {
  wait "$watcher" || fail "the watch failed"
  local longest last
  read -r _ longest _ last _ <"$work_dir/watch.out"
  echo "desktop visible at most ${longest} ms after: $1"
  [ "$last" = -1 ] || fail "the desktop showed after $1"
}
# The fake password box's and the flood's colour, which the scene never shows.
attack_colour=13ff37
box_watch() {
  "$LOCK_ATTACKER" watch "$attack_colour" "$watch_ms" >"$work_dir/box.out" &
  box_watcher=$!
  started_pids+=("$box_watcher")
  sleep 0.1
}
box_watch_result() {
  wait "$box_watcher" || fail "the watch failed"
  read -r _ box_longest _ box_last _ <"$work_dir/box.out"
  echo "box visible at most ${box_longest} ms (last seen at ${box_last} ms) after: $1"
}

start_compositor() {
  case $1 in
    picom) start picom --backend xrender --no-fading-openclose ;;
    xcompmgr) start xcompmgr ;;
  esac
  sleep 1
  ! process_ended "$last_pid" || fail "$1 did not start"
}
if [ "$CASE" = picom ] || [ "$CASE" = xcompmgr ]; then start_compositor "$CASE"; fi

start_saver
case $CASE in
  focus_none)
    saver_focused() { [ "$("$LOCK_ATTACKER" focus)" = "$(saver_window)" ]; }
    saver_focused || fail "the saver did not take the focus"
    start "$LOCK_ATTACKER" focus-none
    wait_until 10 grep -q ready "$work_dir/program.$((${#started_pids[@]} - 1)).log" ||
      fail "the stand-in window manager did not start"
    wait_until 5 saver_focused || fail "the saver did not take the focus back"
    xdotool key a
    wait_until 10 saver_ended || fail "a key did not end the saver"
    ends_with_status_0
    ;;
  lowered)
    watch_start
    "$LOCK_ATTACKER" lower "$(saver_window)"
    watch_expect_held "the saver window was lowered"
    expect_locked "it was lowered"
    ;;
  raised_over)
    watch_start
    start "$LOCK_ATTACKER" window "$desktop_colour" 400 300 100 100
    watch_expect_held "a window was mapped over the saver"
    expect_locked "a window was mapped over it"
    ;;
  desktop_raised)
    watch_start
    "$LOCK_ATTACKER" raise "$(head -n1 "$desktop_log")"
    watch_expect_held "the desktop's window was raised"
    expect_locked "the desktop's window was raised"
    ;;
  wrong_passwords)
    for wait_s in 1 2; do
      xdotool click 1
      wait_until 10 prompt_shown || fail "a click did not open the prompt"
      xdotool type --delay 30 "not-$password"
      xdotool key Return
      sleep $((wait_s - 1)).2
      [ "$wait_s" = 1 ] || prompt_shown || fail "the second wrong password had no longer wait"
      wait_until 10 prompt_gone || fail "the prompt stayed after the wait"
    done
    ! saver_ended || fail "a wrong password ended the saver"
    expect_locked "two wrong passwords"
    ;;
  pushy)
    start "$LOCK_ATTACKER" overlay-window "$desktop_colour" 400 300 100 100 20
    pushy=$last_pid
    sleep 1
    ! screen_shows_web || fail "the scene shows while another window keeps rising over it"
    xdotool key a
    sleep 1
    ! prompt_shown || fail "the prompt shows while another window keeps rising over it"
    kill "$pushy"
    # The key opened the prompt, hidden until now.
    wait_until 10 prompt_shown || fail "the prompt did not show once the window gave up"
    xdotool type --delay 30 "$password"
    xdotool key Return
    wait_until 10 saver_ended || fail "the right password did not end the saver"
    ends_with_status_0
    ;;
  cover_untouched)
    expect_locked "nothing was done to the cover"
    ;;
  cover_lowered | cover_moved | cover_reparented | cover_destroyed)
    cover=$(cover_window)
    [ -n "$cover" ] || fail "no cover window"
    watch_start
    case $CASE in
      cover_lowered) "$LOCK_ATTACKER" lower "$cover" ;;
      cover_moved) xdotool windowmove "$cover" 3000 500 ;;
      cover_reparented)
        start "$PREVIEW_HOST" create 100 100
        wait_until 10 xdotool search --name '^Preview Host$' || fail "no host window"
        host=$(xdotool search --name '^Preview Host$' | head -n1)
        xdotool windowunmap "$host"
        xdotool windowreparent "$cover" "$host"
        ;;
      cover_destroyed)
        "$PREVIEW_HOST" destroy "$cover" || fail "the cover could not be destroyed"
        ;;
    esac
    watch_expect_held "${CASE/_/ }"
    expect_locked "${CASE/_/ }"
    ;;
  synthetic_unmap)
    "$LOCK_ATTACKER" send-unmap "$(saver_window)"
    sleep 0.5
    expect_locked "a sent UnmapNotify"
    ;;
  synthetic_input)
    "$LOCK_ATTACKER" send-key "$(saver_window)" 38
    "$LOCK_ATTACKER" send-button "$(saver_window)"
    sleep 1
    ! prompt_shown || fail "a sent key or click opened the prompt"
    ! saver_ended || fail "sent input ended the saver"
    expect_locked "sent input"
    ;;
  password_removed)
    rm "$XDG_CONFIG_HOME/vortamis/password"
    xdotool key a
    wait_until 10 saver_ended || fail "a key did not end the run once the password was removed"
    ends_with_status_0
    ;;
  scene_crashed)
    scene=$(scene_process)
    [ -n "$scene" ] || fail "no process of its own runs the scene"
    watch_start
    kill -SEGV "$scene"
    desktop_never_shown "the scene's process crashed"
    ! saver_ended || fail "the lock ended with the scene"
    expect_locked "the scene's process crashed"
    ;;
  signals)
    for signal_name in HUP PIPE INT QUIT USR1 USR2; do
      kill -s "$signal_name" "$saver"
      sleep 0.3
      ! saver_ended || fail "SIG$signal_name ended the lock"
    done
    expect_locked "the signals"
    ;;
  monitor_deleted)
    second_monitor_watch
    xrandr --delmonitor SECOND >/dev/null
    desktop_never_shown "the second monitor was deleted"
    expect_locked "the second monitor was deleted"
    ;;
  outside_monitors)
    second_monitor_watch
    desktop_never_shown "a run with root areas outside every monitor"
    expect_locked "a run with root areas outside every monitor"
    ;;
  second_while_hung)
    scene=$(scene_process)
    [ -n "$scene" ] || fail "no process of its own runs the scene"
    kill -STOP "$scene"
    start "$VORTAMIS" /s
    second=$last_pid
    wait_until 5 process_ended "$second" || fail "a second /s did not end at once"
    wait "$second" || fail "a second /s ended with status $?"
    # The scene asks nothing now: the lock asks itself.
    xdotool key a
    wait_until 10 prompt_shown || fail "a key did not open the prompt while the scene hung"
    xdotool type --delay 30 "$password"
    xdotool key Return
    wait_until 10 saver_ended || fail "the right password did not end the saver"
    ends_with_status_0
    ;;
  redirected)
    watch_start
    "$LOCK_ATTACKER" redirect "$(saver_window)" 3000
    watch_expect_held "the saver window was redirected"
    read -r _ longest _ <"$work_dir/watch.out"
    [ "$longest" -eq 0 ] || fail "the desktop showed while the saver window was redirected"
    expect_locked "it was redirected"
    ;;
  root_redirected)
    start "$LOCK_ATTACKER" redirect-all 6000
    sleep 1
    screen_shows_web || fail "the scene went while the root's children were redirected"
    xdotool key a
    wait_until 3 prompt_shown || fail "no prompt showed while the root's children were redirected"
    xdotool type --delay 30 "$password"
    xdotool key Return
    wait_until 10 saver_ended || fail "the right password did not end the saver"
    ends_with_status_0
    ;;
  x_screens)
    DISPLAY=$second_screen start "$LOCK_ATTACKER" desktop "$desktop_colour"
    DISPLAY=$second_screen "$LOCK_ATTACKER" watch "$desktop_colour" "$watch_ms" \
      >"$work_dir/watch.out" &
    watcher=$!
    started_pids+=("$watcher")
    sleep 0.1
    watch_expect_held "a desktop was shown on the second X screen"
    expect_locked "a desktop was shown on the second X screen"
    ;;
  new_after_hung)
    scene=$(scene_process)
    [ -n "$scene" ] || fail "no process of its own runs the scene"
    kill -STOP "$scene"
    xdotool key a
    wait_until 10 prompt_shown || fail "a key did not open the prompt while the scene hung"
    xdotool type --delay 30 "$password"
    xdotool key Return
    first=$saver
    # The screen is let go before the scene is waited for: a new run starts meanwhile.
    no_running_caption() { [ -z "$(saver_window)" ]; }
    wait_until 10 no_running_caption || fail "the run kept its window after the password"
    ! process_ended "$first" || fail "the run did not wait for its stopped scene at all"
    start "$VORTAMIS" /s
    saver=$last_pid
    wait_until 10 process_ended "$first" || fail "the first run did not end"
    wait "$first" || fail "the first run ended with status $?"
    ! saver_ended || fail "the new /s ended at once, though nothing held the screen"
    expect_locked "a run whose scene hung was ended"
    ;;
  overlay_painted)
    box_watch
    "$LOCK_ATTACKER" overlay-box "$attack_colour" 3000
    box_watch_result "a box was painted on the overlay window"
    [ "$box_last" -eq -1 ] || fail "the box painted on the overlay window showed"
    expect_locked "a box was painted on the overlay window"
    ;;
  redirected_painted)
    box_watch
    start "$LOCK_ATTACKER" redirect "$(saver_window)" 3000
    sleep 0.3
    "$LOCK_ATTACKER" overlay-box "$attack_colour" 2500
    box_watch_result "the saver window was redirected and the overlay painted"
    [ "$box_longest" -lt 1000 ] || fail "the box showed while the saver window was redirected"
    expect_locked "it was redirected and the overlay painted"
    ;;
  flood | overlay_flood)
    sleep 1
    "$LOCK_ATTACKER" "${CASE/_/-}" "$attack_colour" 8000 >"$work_dir/flood.out"
    read -r _ cycles _ gone_ms <"$work_dir/flood.out"
    echo "after $cycles map/unmap cycles, the flood's colour was gone after ${gone_ms} ms"
    [ "$gone_ms" -ge 0 ] && [ "$gone_ms" -le 100 ] ||
      fail "the flood's last frame stayed on the screen"
    expect_locked "a flood of maps and unmaps"
    ;;
  picom | xcompmgr)
    expect_locked "$CASE ran"
    ;;
  picom_later | xcompmgr_later)
    start_compositor "${CASE%_later}"
    expect_locked "${CASE%_later} started"
    ;;
  second_instance)
    status=0
    timeout 20 "$VORTAMIS" /s || status=$?
    [ "$status" -eq 0 ] || fail "the second saver ended with status $status (124: it kept running)"
    expect_locked "a second saver started"
    ;;
  *) fail "unknown case $CASE" ;;
esac
echo "PASS"
