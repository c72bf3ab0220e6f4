#!/usr/bin/env bash
# The full-screen saver as overlay layer surfaces on headless sway with two outputs: the
# scene scaled on the first and animated, the second black; stop requests from a virtual
# keyboard and pointer; one saver per session; an output plugged in; an output of scale 2;
# a workspace switch does not uncover it.
# Usage: layer_shell_saver.sh CASE VORTAMIS VIRTUAL_INPUT SCREEN_SHOWS_PICTURE WEB_CANVAS
CASE=$1
VORTAMIS=$(readlink -f "$2")
VIRTUAL_INPUT=$(readlink -f "$3")
SCREEN_SHOWS_PICTURE=$(readlink -f "$4")
WEB_CANVAS=$(readlink -f "$5")
source "$(dirname "$0")/wayland_session.sh"
VORTAMIS=$(user_program "$VORTAMIS")
VIRTUAL_INPUT=$(user_program "$VIRTUAL_INPUT")
# A screen of twice the density: the picture is drawn at its pixels, not at half and doubled.
[ "$CASE" != scaled_output ] || sway_extra_config="output HEADLESS-1 scale 2"
start_sway

# The web as the core draws it; the spider's swing and the clock change their areas.
web_areas_ignored=(210,195,180,260 55,445,585,35)
shows_web() {
  shot HEADLESS-1 first.ppm &&
    "$SCREEN_SHOWS_PICTURE" "$work_dir/first.ppm" "$WEB_CANVAS" "${web_areas_ignored[@]}"
}
second_black() { shot HEADLESS-2 second.ppm && all_black second.ppm; }
ended() { ! kill -0 "$saver" 2>/dev/null; }
input() { run_user "$VIRTUAL_INPUT" "$@"; }
expect_end() {
  wait_until 10 ended || fail "$1: the saver runs on"
  local status=0
  wait "$saver" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the saver ended with status $status"
}
expect_running() {
  sleep 1.5
  ! ended || fail "$1 ended the saver"
}

# The pointer rests on the first output's centre before the saver starts. In the resting
# cases a keyboard and a pointer stay plugged in, the pointer resting elsewhere: where it
# enters our surfaces is the first position, wherever that is.
case "$CASE" in
  rest_on_scene) rest_at=(400 200) ;;
  rest_on_bar) rest_at=(100 100) ;;
  rest_on_black_output) rest_at=(1900 360) ;;
  *) rest_at=() ;;
esac
if [ ${#rest_at[@]} -eq 0 ]; then
  input move 640 360
else
  start_user resting_devices "$VIRTUAL_INPUT" keyboard move "${rest_at[@]}" say rested wait 90000
  wait_until 10 grep -q rested "$work_dir/resting_devices.log" || fail "the devices did not rest"
fi
[ "$CASE" != damage ] || session_env=(WAYLAND_DEBUG=client)
start_user saver "$VORTAMIS" /s
session_env=()
saver=$last_pid
wait_until 20 shows_web || fail "the first output does not show the scene"
second_black || fail "the second output is not black"

case "$CASE" in
  scene)
    shot HEADLESS-1 before.ppm
    wait_until 5 eval '! { shot HEADLESS-1 after.ppm && cmp -s "$work_dir/before.ppm" "$work_dir/after.ppm"; }' ||
      fail "the scene does not move"
    ;;
  keys)
    input key left
    expect_running "a key without a character"
    input type a
    expect_end "a key with a character"
    ;;
  pointer)
    input nudge 4 3
    expect_running "a move within the margin"
    input nudge 60 0
    expect_end "a move beyond the margin"
    ;;
  scaled_output)
    ;;  # the scene checked above, at the output's own pixels
  rest_on_scene | rest_on_bar | rest_on_black_output)
    expect_running "the pointer resting at ${rest_at[*]}"
    shows_web || fail "the scene went while the pointer rested"
    # Down the picture: off it, its edge column moves no more than its bars do.
    input nudge 0 60
    expect_end "a move beyond the margin from the resting place"
    ;;
  first_position)
    # The pointer's resting place when the saver appeared is the first position: one move
    # beyond the margin from there ends the saver.
    input nudge 40 0
    expect_end "the first move beyond the margin"
    ;;
  damage)
    # Once the scene runs, only what changed is sent: no part damaged comes near the whole
    # scaled picture (960 x 720).
    sleep 2
    tail -n 400 "$work_dir/saver.log" | grep -o 'damage_buffer([0-9, ]*)' | tail -n 40 >"$work_dir/damage.txt"
    [ -s "$work_dir/damage.txt" ] || fail "no damage sent while the scene runs"
    awk -F'[(), ]+' '$4 * $5 > 960 * 720 / 2 { bad = 1 } END { exit bad }' "$work_dir/damage.txt" ||
      fail "whole outputs sent while the scene runs: $(awk -F"[(), ]+" '$4 * $5 > 960 * 720 / 2' "$work_dir/damage.txt" | head -3)"
    ;;
  pointer_other_output)
    # Onto the second output: far from the picture, so a move beyond the margin.
    input move 1900 360
    expect_end "a move onto the other output"
    ;;
  click)
    input click
    expect_end "a click"
    ;;
  second_instance)
    status=0
    run_user timeout 20 "$VORTAMIS" /s || status=$?
    [ "$status" -eq 0 ] || fail "the second saver ended with status $status (124: it kept running)"
    ! ended || fail "the first saver ended"
    shows_web || fail "the first saver's scene is gone"
    ;;
  workspace)
    swaymsg_user workspace 2 >/dev/null
    sleep 0.5
    shows_web || fail "a workspace switch uncovered the first output"
    second_black || fail "a workspace switch uncovered the second output"
    ;;
  outputs)
    swaymsg_user create_output >/dev/null
    wait_until 10 eval 'shot HEADLESS-3 third.ppm && all_black third.ppm' ||
      fail "an output added during the run is not covered"
    shows_web || fail "an output added moved the scene"
    # (sway 1.7 cannot unplug or disable a headless output: an output that goes is not
    # played here.)
    ;;
  compositor_gone)
    kill "${started_pids[0]}"
    wait_until 10 ended || fail "the saver runs on without its compositor"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
echo "PASS"
