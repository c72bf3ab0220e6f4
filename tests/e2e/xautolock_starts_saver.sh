#!/usr/bin/env bash
# xautolock as the README sets it up starts the full-screen saver (here at once, by
# -locknow, rather than after its shortest idle time of a minute); a key ends the saver and
# xautolock watches on, ready to start it again.
# Usage: xautolock_starts_saver.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3
source "$(dirname "$0")/xsession.sh"
command -v xautolock >/dev/null || fail "xautolock is not installed (scripts/install-deps.sh test)"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"
mkdir -p "$XDG_CONFIG_HOME/vortamis"
printf '[Settings]\nPlay=False\n' >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"

start xautolock -time 1 -locker "$VORTAMIS /s"
watcher=$last_pid
for round in 1 2; do
  # A -locknow that comes while xautolock is still setting itself up is lost without a
  # word (it clears its message on the root as it starts): told again until a saver shows.
  # A locker already running is not started twice.
  told_and_shown() {
    xautolock -locknow && wait_until 3 window_exists "Screen Saver Main Form"
  }
  wait_until 30 told_and_shown || fail "round $round: no saver window"
  wait_until 20 screen_shows_web || { screen_shows_web || true; fail "round $round: no web"; }
  xdotool key a
  wait_until 10 eval '! window_exists "Screen Saver Main Form"' ||
    fail "round $round: a key did not end the saver"
  process_ended "$watcher" && fail "round $round: xautolock ended"
done
echo "PASS"
