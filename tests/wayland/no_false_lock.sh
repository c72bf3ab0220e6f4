#!/usr/bin/env bash
# On a compositor that lets no program hold the screen (weston: no layer shell, no session
# lock), a protected full-screen run does not pretend to lock: one line on standard error,
# status 1, and not one surface made. Unprotected runs, the dialogs and runs asked onto X
# are not refused. Usage: no_false_lock.sh VORTAMIS
VORTAMIS=$(readlink -f "$1")
source "$(dirname "$0")/wayland_session.sh"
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

# A session named but no compositor there is no Wayland session.
WAYLAND_DISPLAY=wayland-gone run_saver /s
! grep -q "$refusal" "$work_dir/said.txt" || fail "a dead session was taken for a live one"

# Without a password nothing is guarded, so nothing is refused.
rm "$work_dir/home/.config/vortamis/password"
run_saver /s
! grep -q "$refusal" "$work_dir/said.txt" || fail "an unprotected run was refused"
echo "PASS"
