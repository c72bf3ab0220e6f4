#!/usr/bin/env bash
# What the running saver costs while it idles on Wayland, beside the same on X: headless
# sway with two outputs of 1280 x 720 (the saver as overlay layer surfaces), then an Xvfb
# screen of 2560 x 720 split into two monitors of 1280 x 720 (the saver's X windows). Music
# off, one window of measurement each; the compositor or X server is measured with it.
# With --together both run at once and are measured over the same window, so that a
# loaded machine weighs on both alike.
# Usage: bench/wayland_idle_cost.sh [--seconds N] [--together] VORTAMIS
set -euo pipefail
seconds=10
together=false
while [ $# -gt 1 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --together) together=true; shift ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { sed -n 2,8p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
here="$(cd "$(dirname "$0")" && pwd)"

# The saver on X, in a session of its own: its pid and the server's go to `pids_file`;
# the session lasts `lasting` seconds once they are there. Measured there unless together.
x_session() {
  local pids_file=$1 lasting=$2
  source "$here/session.sh"
  start_bench_xvfb 2560x720
  xrandr --setmonitor FIRST 1280/340x720/190+0+0 screen >/dev/null
  xrandr --setmonitor SECOND 1280/340x720/190+1280+0 none >/dev/null
  export XDG_CONFIG_HOME="$work_dir/config"
  env -u WAYLAND_DISPLAY "$VORTAMIS" /s >/dev/null 2>&1 &
  saver=$!
  started_pids+=("$saver")
  echo "$saver $xvfb_pid" >"$pids_file"
  sleep "$lasting"
  if [ "$together" = false ]; then
    measure "saver on Xvfb (server: Xvfb)" "$saver"
    print_rows | tail -n 1
  fi
}

source "$here/../tests/wayland/wayland_session.sh"
source "$here/measure.sh"
x_pids="$work_dir/x_pids.txt"
if [ "$together" = true ]; then
  (x_session "$x_pids" $((seconds + 10))) >/dev/null 2>&1 &
  x_part=$!
fi
start_sway
saver_program=$(user_program "$VORTAMIS")
xvfb_pid=${started_pids[0]}  # the display server measured beside the saver: sway here
start_user saver "$saver_program" /s
sleep 3
if [ "$together" = true ]; then
  wait_until 10 test -s "$x_pids" || fail "the X session did not start"
  read -r x_saver x_server <"$x_pids"
  measure_together "saver on sway (server: sway)" "$last_pid" "$xvfb_pid" \
    "saver on Xvfb (server: Xvfb)" "$x_saver" "$x_server"
  kill "$last_pid"
  wait "$x_part" || true
  print_rows
  exit 0
fi
measure "saver on sway (server: sway)" "$last_pid"
kill "$last_pid"
(x_session "$x_pids" 3) >"$work_dir/x_row.txt"
print_rows
cat "$work_dir/x_row.txt"
