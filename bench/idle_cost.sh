#!/usr/bin/env bash
# What the running saver costs while it idles, beside the box-only floor and a peer display
# mode, each on a private Xvfb screen (1920 x 1080 unless told) and measured over the same
# windows: CPU of the program and of the X server, context switches of the program per second
# and its resident memory.
#
# Usage: bench/idle_cost.sh [--seconds N] [--rounds N] [--size WxH] [--soundfont FILE]
#                           [--peer COMMAND] [--floor PROGRAM] [--qt-wait PROGRAM] VORTAMIS
#   --seconds N       length of each window (10)
#   --rounds N        windows in which saver, floors and peer run side by side (3)
#   --size WxH        the screen's size (1920x1080)
#   --soundfont FILE  the SoundFont the tune plays with, in place of the system's default
#                     (a private mount namespace; needs root), e.g.
#                     /usr/share/sounds/sf2/FluidR3_GM.sf2
#   --peer COMMAND    the peer hack ("/usr/libexec/xscreensaver/deco -root")
#   --floor PROGRAM   the box-only floor (vortamis_box_floor of the same build)
#   --qt-wait PROGRAM the bare Qt wait (vortamis_idle_floor of the same build)
#
# Cases: the saver with music off, the floor (bench/box_floor.cpp: wakes every 83 ms, fills
# the spider's box in shared memory and puts only it), the bare Qt wait (a full-screen Qt
# window whose timer fires 12 times a second and does nothing else) and the peer, side by
# side; then the saver after a tune of 3 s (measured from 4 s after the tune's end, so its
# last note has died away). The tune goes to a private PulseAudio server's null sink. FluidR3 GM comes with the
# package fluid-soundfont-gm, which also makes itself the system's default SoundFont
# (update-alternatives chooses).
set -euo pipefail

seconds=10
rounds=3
size=1920x1080
soundfont=""
peer="/usr/libexec/xscreensaver/deco -root"
floor=""
qt_wait=""
while [ $# -gt 1 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --qt-wait) qt_wait=$2; shift 2 ;;
    --soundfont) soundfont=$2; shift 2 ;;
    --peer) peer=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { sed -n 2,26p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
floor=$(readlink -f "${floor:-$(dirname "$VORTAMIS")/../../bench/vortamis_box_floor}")
[ -x "$floor" ] || { echo "no floor program $floor: build vortamis_box_floor" >&2; exit 2; }
qt_wait=$(readlink -f "${qt_wait:-$(dirname "$floor")/vortamis_idle_floor}")
[ -x "$qt_wait" ] || { echo "no Qt wait program $qt_wait: build vortamis_idle_floor" >&2; exit 2; }

source "$(dirname "$0")/session.sh"
start_null_sound_server
# The same output on every machine: ALSA's default output does not open, so the saver's
# sound goes to that server.
: >"$work_dir/asound.conf"
export ALSA_CONFIG_PATH="$work_dir/asound.conf"

# Six quarter notes at 120 beats a minute: 3 s.
tune="$work_dir/tune.mid"
{
  printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\72'
  for note in '\74' '\76' '\100' '\101' '\103' '\105'; do
    printf "\\0\\220${note}\\144\\203\\140\\200${note}\\0"
  done
  printf '\0\377\57\0'
} >"$tune"
tune_s=3

# The saver, with the SoundFont of --soundfont in place of the default one.
start_saver() {
  if [ -z "$soundfont" ]; then
    start "$VORTAMIS" /s
    return
  fi
  local default_sf
  default_sf=$(readlink -f /usr/share/sounds/sf3/default-GM.sf3)
  start unshare -m --propagation private sh -c \
    'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$(readlink -f "$soundfont")" "$default_sf" \
    "$VORTAMIS" /s
}

threads_at_most() { [ "$(threads "$1")" -le "$2" ]; }
quiet_threads=""

# After the tune the window starts once the audio output's threads have gone (the saver
# stops the output when the last note has died away), so that none ends inside it.
run_saver_case() {
  local name=$1 settle_s=$2
  start_saver
  local pid=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window ($name)"
  # Through unshare the saver is the child of the started shell.
  local saver_pid
  saver_pid=$(pgrep -n -P "$pid" vortamis || echo "$pid")
  [ "$(readlink "/proc/$saver_pid/exe")" = "$VORTAMIS" ] || saver_pid=$pid
  sleep "$settle_s"
  if [ -z "$quiet_threads" ]; then
    quiet_threads=$(threads "$saver_pid")
  elif ! wait_until 30 threads_at_most "$saver_pid" "$quiet_threads"; then
    echo "the audio output of '$name' did not stop: measured while it runs" >&2
  fi
  measure "$name" "$saver_pid"
  kill "$saver_pid"
  wait "$pid" 2>/dev/null || true
}

# Saver, floor, bare Qt wait and peer side by side, each on its own X server, over the same
# windows.
use_saver_settings "$music_off"
start_bench_xvfb "$size"
saver_x=$xvfb_pid
start "$VORTAMIS" /s
saver_pid=$last_pid
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
start_bench_xvfb "$size"
floor_x=$xvfb_pid
start "$floor"
floor_pid=$last_pid
start_bench_xvfb "$size"
qt_wait_x=$xvfb_pid
start "$qt_wait" 12 1
qt_wait_pid=$last_pid
start_bench_xvfb "$size"
peer_x=$xvfb_pid
read -r -a peer_command <<<"$peer"
start "${peer_command[@]}"
peer_pid=$last_pid
peer_name="$(basename "${peer_command[0]}") ${peer_command[*]:1}"
sleep 2
for _ in $(seq "$rounds"); do
  measure_together "vortamis, music off" "$saver_pid" "$saver_x" \
    "box-only floor" "$floor_pid" "$floor_x" \
    "bare Qt wait, 12/s" "$qt_wait_pid" "$qt_wait_x" "$peer_name" "$peer_pid" "$peer_x"
done
saver_pss_kb=$(pss_kb "$saver_pid")
quiet_threads=$(threads "$saver_pid")
kill "$saver_pid" "$floor_pid" "$qt_wait_pid" "$peer_pid"
wait "$saver_pid" 2>/dev/null || true

start_bench_xvfb "$size"
use_saver_settings $'[Settings]\nPlay=True\nMusic%20File='"$tune"$'\n'
run_saver_case "vortamis, tune over" "$((tune_s + 4))"

printf '%s s windows, %s, SoundFont %s\n' "$seconds" "$size" \
  "$(readlink -f "${soundfont:-/usr/share/sounds/sf3/default-GM.sf3}")"
print_rows
awk -v kb="$saver_pss_kb" 'BEGIN { printf "PSS of the saver, music off: %.1f MB\n", kb / 1024 }'
# Saver, floor, Qt wait and peer of each window: each with its X server, from the scheduler.
printf '%s\n' "${rows[@]}" | awk -v rounds="$rounds" 'NR <= 4 * rounds {
    sum = $(NF - 3); k = (NR - 1) % 4; cost[k] = sum; total[k] += sum
    if (k == 3) printf "window %d: saver to the floor %.2f x, to the Qt wait %.2f x, to the peer %.2f x\n",
      (NR + 3) / 4, cost[0] / cost[1], cost[0] / cost[2], cost[0] / cost[3] }
  END { printf "all windows: saver to the floor %.2f x, to the Qt wait %.2f x, to the peer %.2f x\n",
    total[0] / total[1], total[0] / total[2], total[0] / total[3] }'
