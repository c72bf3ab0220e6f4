#!/usr/bin/env bash
# swayidle as the README sets it up starts the full-screen saver once the session has been
# idle for its timeout (here 2 s), and a key ends the saver.
# Usage: swayidle_starts_saver.sh VORTAMIS VIRTUAL_INPUT SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$(readlink -f "$1")
VIRTUAL_INPUT=$(readlink -f "$2")
SCREEN_SHOWS_PICTURE=$(readlink -f "$3")
WEB_CANVAS=$(readlink -f "$4")
source "$(dirname "$0")/wayland_session.sh"
command -v swayidle >/dev/null || fail "swayidle is not installed (scripts/install-deps.sh test)"
VORTAMIS=$(user_program "$VORTAMIS")
VIRTUAL_INPUT=$(user_program "$VIRTUAL_INPUT")
mkdir -p "$work_dir/home/.config/vortamis"
printf '[Settings]\nPlay=False\n' >"$work_dir/home/.config/vortamis/Vortamis Screen Saver.conf"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work_dir/home/.config"
start_sway

web_areas_ignored=(210,195,180,260 55,445,585,35)
shows_web() {
  shot HEADLESS-1 first.ppm &&
    "$SCREEN_SHOWS_PICTURE" "$work_dir/first.ppm" "$WEB_CANVAS" "${web_areas_ignored[@]}"
}
# The desktop's own colour where the scene was: the saver's surfaces are gone.
desktop_shows() { shot HEADLESS-1 first.ppm && ! shows_web && ! all_black first.ppm; }

start_user swayidle swayidle -w timeout 2 "$VORTAMIS /s"
swayidle=$last_pid
started=$(date +%s)
wait_until 20 shows_web || fail "the idle session does not show the scene"
[ $(($(date +%s) - started)) -ge 2 ] || fail "the saver started before the timeout"
run_user "$VIRTUAL_INPUT" type a
wait_until 10 desktop_shows || fail "a key did not end the saver"
kill -0 "$swayidle" || fail "swayidle ended"
echo "PASS"
