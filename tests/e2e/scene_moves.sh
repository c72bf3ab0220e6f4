#!/usr/bin/env bash
# "vortamis /s" shows the spider swinging with its cross and thread, and a clock that
# changes every second.
# Usage: scene_moves.sh VORTAMIS SCENE_PROBE
VORTAMIS=$1 SCENE_PROBE=$2
source "$(dirname "$0")/xsession.sh"
start_xvfb

start "$VORTAMIS" /s
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"

probe() {
  screenshot "$work_dir/shot.ppm" && "$SCENE_PROBE" "$work_dir/shot.ppm"
}
wait_until 20 probe || fail "no spider on the screen"

positions=()
clocks=()
for _ in 1 2 3 4 5; do
  line=$(probe) || fail "no spider on the screen: $line"
  read -r spider cross thread clock < <(echo "$line" | tr '=' ' ' | awk '{print $2, $4, $6, $8}')
  [ "$cross" = 1 ] || fail "no grey cross on the spider's back: $line"
  [ "$thread" = 1 ] || fail "no thread up to the anchor"
  [ "$spider" -ge -15 ] && [ "$spider" -le 15 ] || fail "the spider hangs at $spider"
  positions+=("$spider")
  clocks+=("$clock")
  sleep 0.4
done
echo "positions ${positions[*]}"
[ "$(printf '%s\n' "${positions[@]}" | sort -u | wc -l)" -ge 3 ] || fail "the spider does not swing"
[ "$(printf '%s\n' "${clocks[@]}" | sort -u | wc -l)" -ge 2 ] || fail "the clock does not change"
echo "PASS"
