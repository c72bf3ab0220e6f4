#!/usr/bin/env bash
# The protected saver on headless sway's layer shell: its overlay keeps the keyboard, a
# program started over it gets no key, the desktop's own key bindings are off, another
# locker that holds the input already ends it with status 1, a workspace switch leaves it covering the screen,
# and the password prompt drawn on it keeps it for a wrong password and ends it for the
# right one; the pointer shows over the prompt and presses its buttons; on an output of
# scale 2 the prompt is twice as big, and its buttons are where they show.
# Usage: layer_shell_lock.sh CASE VORTAMIS VIRTUAL_INPUT SET_PASSWORD KEY_LISTENER INPUT_HOLDER
CASE=$1
VORTAMIS=$(readlink -f "$2")
VIRTUAL_INPUT=$(readlink -f "$3")
SET_PASSWORD=$(readlink -f "$4")
KEY_LISTENER=$(readlink -f "$5")
INPUT_HOLDER=$(readlink -f "$6")
source "$(dirname "$0")/wayland_session.sh"
for program in VORTAMIS VIRTUAL_INPUT SET_PASSWORD KEY_LISTENER INPUT_HOLDER; do
  printf -v "$program" '%s' "$(user_program "${!program}")"
done
# A key binding of the desktop: run from the locked screen, it could start any program.
bound_file="$work_dir/home/bound"
[ "$CASE" != desktop_bindings ] || sway_extra_config="bindsym Left exec touch $bound_file"
start_sway
run_user "$SET_PASSWORD" "$work_dir/home/.config/vortamis" "s3cret"

input() { run_user "$VIRTUAL_INPUT" "$@"; }
ended() { ! kill -0 "$saver" 2>/dev/null; }
# The prompt's panel has a colour of its own that the scene never draws.
prompt_shown() {
  shot HEADLESS-1 first.ppm &&
    [ "$(convert "$work_dir/first.ppm" -fill black +opaque 'rgb(32,48,64)' -fill white \
          -opaque 'rgb(32,48,64)' -format '%[fx:mean>0.02]' info:)" = 1 ]
}
# The prompt's panel in the last shot: width, height, left, top.
panel_box() {
  convert "$work_dir/first.ppm" -fill black +opaque 'rgb(32,48,64)' -trim \
    -format '%w %h %X %Y\n' info: | tr -d '+'
}
scene_shown() { shot HEADLESS-1 first.ppm && [ "$(convert "$work_dir/first.ppm" -format '%[max]' info:)" != 0 ]; }
# A key opens the prompt (typed again should the first be lost on a busy machine).
open_prompt() {
  for _ in 1 2 3; do
    input type a
    wait_until 5 prompt_shown && return 0
  done
  return 1
}
# How many keys a program says it got.
keys_of() { grep -c '^key ' "$work_dir/$1.log" || true; }

if [ "$CASE" = program_over ]; then
  # Without the saver, the listener does get the keys typed: the check below can fail.
  start_user control "$KEY_LISTENER"
  control=$last_pid
  wait_until 10 grep -q '^mapped' "$work_dir/control.log" || fail "the listener did not start"
  input type q
  wait_until 5 [ "$(keys_of control)" -gt 0 ] || fail "the listener got no key without the saver"
  kill "$control"
fi

if [ "$CASE" = desktop_bindings ]; then
  # Without the saver the binding runs: the check below can fail.
  input key left
  wait_until 5 [ -e "$bound_file" ] || fail "the desktop's binding did not run without the saver"
  rm -f "$bound_file"
fi

if [ "$CASE" = input_held ]; then
  # Another locker holds the input already: the saver says so and ends with status 1, and
  # shows nothing.
  start_user holder "$INPUT_HOLDER"
  wait_until 10 grep -q '^holding' "$work_dir/holder.log" || fail "the other locker did not hold the input"
  session_env=(WAYLAND_DEBUG=client)
  start_user saver "$VORTAMIS" /s
  session_env=()
  saver=$last_pid
  wait_until 20 ended || fail "the saver runs on while another program holds the input"
  status=0
  wait "$saver" || status=$?
  [ "$status" -eq 1 ] || fail "refused, the saver ended with status $status"
  grep -qx 'vortamis: another program holds the session lock' "$work_dir/saver.log" ||
    fail "the saver said: $(cat "$work_dir/saver.log")"
  ! grep -q 'get_layer_surface' "$work_dir/saver.log" || fail "the saver made a surface"
  echo "PASS"
  exit 0
fi

[ "$CASE" != prompt_pointer ] || session_env=(WAYLAND_DEBUG=client)
start_user saver "$VORTAMIS" /s
session_env=()
saver=$last_pid
wait_until 20 scene_shown || fail "the saver shows nothing"

case "$CASE" in
  wrong_then_right)
    open_prompt || fail "no password prompt"
    input type wrong key enter
    wait_until 10 eval '! prompt_shown' || fail "the prompt stayed after the wrong password"
    ! ended || fail "a wrong password ended the saver"
    open_prompt || fail "no second prompt"
    # Whatever a retried key left in the field goes first.
    input key backspace key backspace key backspace type s3cret key enter
    wait_until 10 ended || fail "the right password did not end the saver"
    status=0
    wait "$saver" || status=$?
    [ "$status" -eq 0 ] || fail "the saver ended with status $status"
    ;;
  escape)
    open_prompt || fail "no password prompt"
    input key escape
    wait_until 5 eval '! prompt_shown' || fail "Escape did not close the prompt"
    ! ended || fail "Escape at the prompt ended the saver"
    ;;
  program_over)
    start_user listener "$KEY_LISTENER"
    wait_until 10 grep -q '^mapped' "$work_dir/listener.log" || fail "the program over the saver did not start"
    open_prompt || fail "the saver did not get the key"
    [ "$(keys_of listener)" -eq 0 ] || fail "the program started over the saver got keys"
    input key backspace key backspace key backspace type s3cret key enter
    wait_until 10 ended || fail "the password typed did not reach the saver"
    ;;
  desktop_bindings)
    input key left
    sleep 1
    [ ! -e "$bound_file" ] || fail "a binding of the desktop ran while the saver held the screen"
    open_prompt || fail "the saver did not get the key"
    ;;
  prompt_pointer)
    # A pointer that stays on the seat: its cursor is hidden over the saver, shown over the
    # prompt (its move opens it), whose buttons it presses.
    start_user pointer "$VIRTUAL_INPUT" move 300 200 wait 30000
    cursor_set() { grep -cE "wl_pointer@[0-9]+\.set_cursor\([0-9]+, $1" "$work_dir/saver.log"; }
    cursor_set_more() { [ "$(cursor_set "$1")" -gt "$2" ]; }
    wait_until 10 cursor_set_more nil 0 || fail "the cursor was not hidden over the saver"
    wait_until 10 prompt_shown || fail "no password prompt"
    wait_until 10 cursor_set_more wl_surface 0 || fail "no cursor over the prompt"
    hidden_before=$(cursor_set nil)
    # Cancel is the last button, in the panel's bottom right corner.
    read -r width height left top < <(panel_box)
    input move $((left + width - 30)) $((top + height - 20)) click
    wait_until 10 eval '! prompt_shown' || fail "Cancel did not close the prompt"
    ! ended || fail "Cancel ended the saver"
    wait_until 10 cursor_set_more nil "$hidden_before" || fail "the cursor stayed after the prompt"
    ;;
  scaled_prompt)
    open_prompt || fail "no password prompt"
    read -r width height _ _ < <(panel_box)
    input key escape
    wait_until 5 eval '! prompt_shown' || fail "Escape did not close the prompt"
    swaymsg_user output HEADLESS-1 scale 2 >/dev/null
    open_prompt || fail "no password prompt at scale 2"
    read -r width2 height2 left top < <(panel_box)
    # Within 5 %: text and frames laid out at scale 2 round apart from twice scale 1's.
    near_double() { [ $((($2 - 2 * $1) * 20)) -le "$1" ] && [ $(((2 * $1 - $2) * 20)) -le "$1" ]; }
    near_double "$width" "$width2" && near_double "$height" "$height2" ||
      fail "the prompt of ${width}x$height at scale 1 is ${width2}x$height2 at scale 2"
    # In the middle of the output (1280 x 720): the surface took the new scale.
    [ $(((2 * left + width2 - 1280) / 8)) -eq 0 ] && [ $(((2 * top + height2 - 720) / 8)) -eq 0 ] ||
      fail "the prompt at scale 2 lies at $left,$top, not in the middle"
    # Cancel, in the panel's bottom right corner; the shot is in the output's pixels, the
    # pointer moves in the desktop's, half as many.
    input move $(((left + width2 - 60) / 2)) $(((top + height2 - 40) / 2)) click
    wait_until 10 eval '! prompt_shown' || fail "Cancel at scale 2 did not close the prompt"
    ! ended || fail "Cancel ended the saver"
    ;;
  workspace)
    swaymsg_user workspace 2 >/dev/null
    sleep 0.5
    scene_shown || fail "a workspace switch uncovered the first output"
    shot HEADLESS-2 second.ppm && all_black second.ppm || fail "a workspace switch uncovered the second output"
    ! ended || fail "a workspace switch ended the saver"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
# Qt's offscreen platform, which only lays out the prompt, has nothing to tell the user.
! grep -m 1 "does not support" "$work_dir/saver.log" || fail "notices of Qt's offscreen platform"
echo "PASS"
