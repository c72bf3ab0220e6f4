#!/usr/bin/env bash
# "vortamis /s" shows the spider swinging with its cross and thread, and a clock that
# changes every second.
# Usage: scene_moves.sh VORTAMIS SCENE_PROBE
VORTAMIS=$1 SCENE_PROBE=$2
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/scene_checks.sh"
start_xvfb

start "$VORTAMIS" /s
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"

scene_shot() { screenshot "$1"; }
probe() { scene_shot "$work_dir/shot.ppm" && "$SCENE_PROBE" "$work_dir/shot.ppm"; }
wait_until 20 probe || fail "no spider on the screen"
check_scene_moves "$work_dir/shot.ppm"
echo "PASS"
