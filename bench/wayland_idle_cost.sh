#!/usr/bin/env bash
# What the running saver costs while it idles on Wayland, beside the same on X: headless
# sway with two outputs of 1280 x 720 (the saver as overlay layer surfaces), then an Xvfb
# screen of 2560 x 720 split into two monitors of 1280 x 720 (the saver's X windows). Music
# off, one window of measurement each; the compositor or X server is measured with it.
# Usage: bench/wayland_idle_cost.sh [--seconds N] VORTAMIS
set -euo pipefail
seconds=10
if [ "${1:-}" = --seconds ]; then
  seconds=$2
  shift 2
fi
[ $# -eq 1 ] || { sed -n 2,7p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../tests/wayland/wayland_session.sh"
source "$here/measure.sh"
start_sway
saver_program=$(user_program "$VORTAMIS")
xvfb_pid=${started_pids[0]}  # the display server measured beside the saver: sway here
start_user saver "$saver_program" /s
sleep 3
measure "saver on sway (server: sway)" "$last_pid"
kill "$last_pid"

# The X run, in a session of its own.
(
  source "$here/session.sh"
  start_bench_xvfb 2560x720
  xrandr --setmonitor FIRST 1280/340x720/190+0+0 screen >/dev/null
  xrandr --setmonitor SECOND 1280/340x720/190+1280+0 none >/dev/null
  export XDG_CONFIG_HOME="$work_dir/config"
  env -u WAYLAND_DISPLAY "$VORTAMIS" /s >/dev/null 2>&1 &
  saver=$!
  started_pids+=("$saver")
  sleep 3
  measure "saver on Xvfb (server: Xvfb)" "$saver"
  print_rows | tail -n 1
) >"$work_dir/x_row.txt"
print_rows
cat "$work_dir/x_row.txt"
