#!/usr/bin/env bash
# On a compositor that lets no program hold the screen (weston: no layer shell, no session
# lock), a protected full-screen run does not pretend to lock: one line on standard error,
# status 1, and not one surface made. The dialogs and runs asked onto X are not refused; a
# Qt platform that shows nothing is; an unprotected run is a full-screen window of our own. Usage: no_false_lock.sh VORTAMIS
VORTAMIS=$(readlink -f "$1")
source "$(dirname "$0")/wayland_session.sh"
VORTAMIS=$(user_program "$VORTAMIS")
start_weston

# Runs the program as the session's user with the protocol traced; status in $status.
run_saver() {
  status=0
  run_user WAYLAND_DEBUG=client timeout 20 "$VORTAMIS" "$@" >"$work_dir/out.txt" \
    2>"$work_dir/err.txt" || status=$?
  grep -v '^\[' "$work_dir/err.txt" >"$work_dir/said.txt" || true
}
refusal='^vortamis: this desktop gives no program a way to hold the screen, so the saver cannot lock it: use the desktop.s own lock$'

set_password_file
for switch in /s /S -x; do
  run_saver "$switch"
  [ "$status" -eq 1 ] || fail "$switch: status $status"
  [ "$(wc -l <"$work_dir/said.txt")" -eq 1 ] || fail "$switch said: $(cat "$work_dir/said.txt")"
  grep -q "$refusal" "$work_dir/said.txt" || fail "$switch said: $(cat "$work_dir/said.txt")"
  # The trace shows the registry was read, and that nothing was made to show.
  grep -q 'wl_registry@[0-9]*.global' "$work_dir/err.txt" || fail "$switch asked no compositor"
  ! grep -q 'create_surface' "$work_dir/err.txt" || fail "$switch made a surface"
done

# The dialogs, and a run that Qt is to make on X (XWayland), are not this choice's.
for case in "/c" "/p 1" "/a"; do
  # shellcheck disable=SC2086
  run_saver $case
  ! grep -q "$refusal" "$work_dir/said.txt" || fail "$case was refused"
done
session_env=(QT_QPA_PLATFORM=xcb)
run_saver /s
session_env=()
! grep -q "$refusal" "$work_dir/said.txt" || fail "a run on X was refused"

# A Qt platform that shows nothing, leaked from a desktop's environment, would run the saver
# where nobody sees it: refused with a line that names it, before any surface.
for platform in offscreen minimal; do
  session_env=(QT_QPA_PLATFORM=$platform)
  run_saver /s
  session_env=()
  [ "$status" -eq 1 ] || fail "/s on $platform: status $status"
  grep -q "^vortamis: the Qt platform \"$platform\" shows no window" "$work_dir/said.txt" ||
    fail "/s on $platform said: $(cat "$work_dir/said.txt")"
  ! grep -q 'create_surface' "$work_dir/err.txt" || fail "/s on $platform made a surface"
done

# A session named but no compositor there is no Wayland session.
WAYLAND_DISPLAY=wayland-gone run_saver /s
! grep -q "$refusal" "$work_dir/said.txt" || fail "a dead session was taken for a live one"

# Without a password nothing is guarded: the saver is a full-screen window of its own on
# the output, and a termination signal ends it.
rm "$work_dir/home/.config/vortamis/password"
session_env=(WAYLAND_DEBUG=client)
start_user unprotected "$VORTAMIS" /s
session_env=()
saver=$last_pid
trace="$work_dir/unprotected.log"
wait_until 20 grep -q 'xdg_toplevel@[0-9]*\.set_fullscreen(wl_output@' "$trace" ||
  fail "no full-screen window"
wait_until 20 grep -q 'wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, 1280, 720,' "$trace" ||
  fail "no picture of the output's size"
wait_until 20 grep -q 'xdg_surface@[0-9]*\.ack_configure' "$trace" || fail "the window's configure was not acknowledged"
! grep -q "$refusal" "$trace" || fail "an unprotected run was refused"
kill -TERM "$saver"
wait_until 10 eval '! kill -0 "$saver" 2>/dev/null' || fail "a termination signal did not end the saver"
echo "PASS"
