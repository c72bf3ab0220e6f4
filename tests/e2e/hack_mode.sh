#!/usr/bin/env bash
# XScreenSaver's hack mode: "vortamis -window-id ID" and "-root" with XSCREENSAVER_WINDOW
# draw the scene into a window of another program, and every way the run ends.
# Usage: hack_mode.sh CASE VORTAMIS PREVIEW_HOST SCENE_PROBE
CASE=$1 VORTAMIS=$2 PREVIEW_HOST=$3 SCENE_PROBE=$4
source "$(dirname "$0")/xsession.sh"
start_xvfb

# A host window of the given client size; its id in $host.
start_host() {
  start "$PREVIEW_HOST" create "$1" "$2"
  local log="$work_dir/program.$((${#started_pids[@]} - 1)).log"
  wait_until 10 test -s "$log" || fail "no host window"
  host=$(head -n1 "$log")
}

start_hack() {
  start "$@"
  hack=$last_pid
  hack_log="$work_dir/program.$((${#started_pids[@]} - 1)).log"
}

# The spider, scaled into the host window: the probe reads any size with the aspect kept.
host_shows_spider() {
  import -window "$host" -depth 8 "ppm:$work_dir/host.ppm" && "$SCENE_PROBE" "$work_dir/host.ppm"
}

# SIGTERM ends the run as it ends the daemon's own modes: by the signal, once the program
# has taken itself down, without a word on its output.
expect_end_by_sigterm() {
  local code=0 said_before
  # What it said at the start (a silent tune, say) is not the teardown's.
  said_before=$(stat -c %s "$hack_log")
  kill -TERM "$hack"
  wait_until 10 process_ended "$hack" || fail "still running after SIGTERM"
  wait "$hack" || code=$?
  [ "$code" -eq $((128 + 15)) ] || fail "ended with $code after SIGTERM, not by the signal"
  local said_after
  said_after=$(tail -c +$((said_before + 1)) "$hack_log")
  [ -z "$said_after" ] || fail "the saver said after SIGTERM: $said_after"
}

expect_spider_in_host() {
  wait_until 20 host_shows_spider || { host_shows_spider || true; fail "no spider in the host"; }
  process_ended "$hack" && fail "the saver ended"
  # Drawn into the host: the saver made no window of its own on the screen.
  window_exists "Screen Saver Main Form" && fail "the saver made a top-level window"
  return 0
}

case $CASE in
  window_id_destroyed)  # a quarter of the screen; the run ends with its window
    start_host 960 540
    start_hack "$VORTAMIS" -window-id "$host"
    expect_spider_in_host
    "$PREVIEW_HOST" destroy "$host"
    expect_clean_end "$hack" "after the window was destroyed"
    ;;
  decimal_id_sigterm)  # a 4:3 window with the id in decimal
    start_host 400 300
    start_hack "$VORTAMIS" --window-id "$((host))"
    expect_spider_in_host
    expect_end_by_sigterm
    ;;
  window_resized)  # the scene follows its window to a new size and aspect
    start_host 400 300
    start_hack "$VORTAMIS" -window-id "$host"
    expect_spider_in_host
    xdotool windowsize "$host" 960 540
    wait_until 10 host_shows_spider || fail "no spider scaled into the resized host"
    [ "$(identify -format %wx%h "$work_dir/host.ppm")" = 960x540 ] || fail "the host kept its size"
    expect_end_by_sigterm
    ;;
  root_with_daemon_window)  # the daemon names its window; its other options are ignored
    start_host 640 360
    XSCREENSAVER_WINDOW=$host start_hack "$VORTAMIS" -root -install -visual default
    expect_spider_in_host
    expect_end_by_sigterm
    ;;
  preview_silent)  # the settings program's preview: music on, yet no audio and no music lock
    # Every sound the program makes goes to a file: ALSA's default output writes there, and
    # no sound server can be reached.
    export XDG_CONFIG_HOME="$work_dir/config" ALSA_CONFIG_PATH="$work_dir/asound.conf"
    export PULSE_SERVER="unix:$work_dir/no-sound-server"
    mkdir -p "$XDG_CONFIG_HOME/vortamis"
    printf '[Settings]\nPlay=True\n' >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"
    audio="$work_dir/audio.raw"
    printf 'pcm.!default { type file slave.pcm { type null } file "%s" format raw }\n' "$audio" \
      >"$ALSA_CONFIG_PATH"
    lock="$XDG_RUNTIME_DIR/vortamis-music-$(id -u).lock"
    start_host 400 300
    XSCREENSAVER_WINDOW=$host start_hack "$VORTAMIS" -root -music --window-id "$host"
    preview=$hack preview_log=$hack_log
    expect_spider_in_host
    sleep 2  # the tune would have started by now
    [ ! -e "$audio" ] || fail "the preview opened an audio output"
    flock -n "$lock" true || fail "the preview holds the music lock"
    [ ! -s "$preview_log" ] || fail "the preview said: $(cat "$preview_log")"
    # The real run beside the open preview plays: the file shows that sound gets there.
    XSCREENSAVER_WINDOW=$host start_hack "$VORTAMIS" -root
    wait_until 20 test -s "$audio" || fail "the run beside the preview plays nothing"
    flock -n "$lock" true && fail "the run does not hold the music lock"
    expect_end_by_sigterm
    hack=$preview hack_log=$preview_log
    expect_end_by_sigterm
    ;;
  bad_ids)  # not a number, 0, out of range, no such window: a message and exit code 2
    xwininfo -id 12345 >/dev/null 2>&1 && fail "window 12345 exists on this display"
    for id in abc 0 0x100000000 12345; do
      code=0
      "$VORTAMIS" -window-id "$id" >"$work_dir/out.log" 2>"$work_dir/err.log" || code=$?
      [ "$code" -ne 0 ] || fail "-window-id $id exited with 0"
      grep -q "window" "$work_dir/err.log" || fail "-window-id $id said nothing on stderr"
    done
    code=0
    XSCREENSAVER_WINDOW=screen "$VORTAMIS" -root 2>"$work_dir/err.log" || code=$?
    [ "$code" -ne 0 ] || fail "a bad XSCREENSAVER_WINDOW exited with 0"
    grep -q "XSCREENSAVER_WINDOW" "$work_dir/err.log" || fail "no word on XSCREENSAVER_WINDOW"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
echo "PASS"
