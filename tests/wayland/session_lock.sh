#!/usr/bin/env bash
# The protected saver on a compositor that offers the session lock (the tests' own, which
# checks the order of the locker's requests): the scene only once locked, a wrong password
# keeps the lock, the right one unlocks; a lock held by another program ends the saver with
# one line and status 1; a key held repeats; a saver that dies leaves the session locked; the scene goes to the output left
# when its own goes.
# Usage: session_lock.sh CASE VORTAMIS LOCK_COMPOSITOR SET_PASSWORD
CASE=$1
VORTAMIS=$(readlink -f "$2")
LOCK_COMPOSITOR=$(readlink -f "$3")
SET_PASSWORD=$(readlink -f "$4")
source "$(dirname "$0")/wayland_session.sh"
for program in VORTAMIS LOCK_COMPOSITOR SET_PASSWORD; do
  printf -v "$program" '%s' "$(user_program "${!program}")"
done
run_user "$SET_PASSWORD" "$work_dir/home/.config/vortamis" "s3cret"

# The compositor's commands, through a pipe held open here (read-write, so that opening it
# waits for no reader).
mkfifo -m 644 "$work_dir/commands"
exec 7<>"$work_dir/commands"
held=()
[ "$CASE" != another_locker ] || held=(--held)
# (Started here: a command put in the background gets /dev/null as its input otherwise.)
user_env
"${user_command[@]}" "$LOCK_COMPOSITOR" "$WAYLAND_DISPLAY" "${held[@]}" <"$work_dir/commands" \
  >"$work_dir/compositor.log" 2>&1 &
started_pids+=("$!")
said() { grep -qx "$1" "$work_dir/compositor.log"; }
wait_until 10 said ready || fail "the compositor did not start"
tell() { echo "$*" >&7; }
ended() { ! kill -0 "$saver" 2>/dev/null; }
no_errors() { ! grep '^error:' "$work_dir/compositor.log" >&2; }

start_user saver "$VORTAMIS" /s
saver=$last_pid

case "$CASE" in
  unlock)
    wait_until 20 said locked || fail "the session was not locked"
    wait_until 10 said "scene shown" || fail "no scene once locked"
    tell type a
    sleep 1
    tell type wrong
    tell key enter
    sleep 2
    ! said unlocked || fail "a wrong password unlocked the session"
    ! ended || fail "a wrong password ended the saver"
    tell type a
    sleep 1
    tell allow-unlock
    tell type s3cret
    tell key enter
    wait_until 10 said unlocked || fail "the right password did not unlock the session"
    wait_until 10 ended || fail "the saver runs on after the unlock"
    status=0
    wait "$saver" || status=$?
    [ "$status" -eq 0 ] || fail "the saver ended with status $status"
    ;;
  key_repeat)
    # Backspace held empties the field, however much was typed, as the compositor's repeat
    # says; pressed once it would take one character.
    wait_until 20 said "scene shown" || fail "no scene once locked"
    tell type a
    sleep 1
    tell type wrongwrong
    tell hold backspace
    sleep 1.5
    tell let-go backspace
    tell allow-unlock
    tell type s3cret
    tell key enter
    wait_until 10 said unlocked || fail "the held key did not repeat"
    ;;
  output_unplugged)
    wait_until 20 said "scene shown on output 0" || fail "no scene on the first output"
    tell unplug 0
    wait_until 10 said "scene shown on output 1" || fail "the scene did not go to the output left"
    ! ended || fail "an output that went ended the saver"
    ;;
  another_locker)
    wait_until 20 ended || fail "the saver runs on while another program holds the lock"
    status=0
    wait "$saver" || status=$?
    [ "$status" -eq 1 ] || fail "refused, the saver ended with status $status"
    grep -qx 'vortamis: another program holds the session lock' "$work_dir/saver.log" ||
      fail "the saver said: $(cat "$work_dir/saver.log")"
    ! said "scene shown" || fail "the scene showed without the lock"
    ;;
  killed)
    wait_until 20 said "scene shown" || fail "no scene once locked"
    kill -KILL "$saver"
    wait_until 10 said "locker gone while locked" || fail "the compositor did not see the locker go"
    ! said unlocked || fail "the session was unlocked by the saver's death"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
no_errors || fail "the locker's requests came out of order"
echo "PASS"
