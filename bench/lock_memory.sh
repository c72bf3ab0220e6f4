#!/usr/bin/env bash
# What a protected run costs, summed over its processes (the lock and the scene's process,
# or the one process of a run without the lock): RSS and PSS once the scene runs, with one
# monitor at 1920 x 1080 and four at 3840 x 2160, music off; and the time from the start to
# the first pixel other than black (the loading text), on the 1920 x 1080 screen.
#
# Usage: bench/lock_memory.sh VORTAMIS LOCK_ATTACKER SCREEN_SHOWS_PICTURE WEB_CANVAS [RUNS]
VORTAMIS=$(realpath "$1") LOCK_ATTACKER=$(realpath "$2") SCREEN_SHOWS_PICTURE=$(realpath "$3")
WEB_CANVAS=$(realpath "$4") runs=${5:-5}
source "$(dirname "$0")/session.sh"
source "$bench_dir/../tests/e2e/saver_input.sh"
use_saver_settings "$music_off"

# The run's processes: the one started and its children.
run_pids() { echo "$1"; pgrep -P "$1" || true; }
summed_kb() {
  local field=$1 pid total=0 value
  for pid in $(run_pids "$2"); do
    value=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null)
    total=$((total + ${value:-0}))
  done
  echo "$total"
}

# One run: prints "processes RSS_MB PSS_MB".
memory_of_run() {
  start "$VORTAMIS" /s
  local saver=$last_pid
  wait_until 20 screen_shows_web || fail "the saver does not show the web"
  sleep 2
  printf '%d %.1f %.1f\n' "$(run_pids "$saver" | wc -l)" \
    "$(awk -v k="$(summed_kb Rss "$saver")" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(summed_kb Pss "$saver")" 'BEGIN { print k / 1024 }')"
  kill -9 $(run_pids "$saver") 2>/dev/null || true
  wait "$saver" 2>/dev/null || true
}

set_up_password() {
  export XDG_CONFIG_HOME="$work_dir/config"
  set_password "lock-bench"
}

start_bench_xvfb 1920x1080
set_up_password

export SCREENSHOT_AREA=1920x1080+0+0
echo "one monitor, 1920 x 1080:   processes RSS_MB PSS_MB: $(memory_of_run)"
for _ in $(seq "$runs"); do
  "$LOCK_ATTACKER" first-light 5000 >"$work_dir/light.out" &
  light=$!
  start "$VORTAMIS" /s
  saver=$last_pid
  wait "$light"
  read -r _ first_ms <"$work_dir/light.out"
  echo "first pixel other than black after ${first_ms} ms"
  kill -9 $(run_pids "$saver") 2>/dev/null || true
  wait "$saver" 2>/dev/null || true
  sleep 0.5
done

start_bench_xvfb 3840x2160

xrandr --setmonitor A 1920/510x1080/290+0+0 screen >/dev/null
xrandr --setmonitor B 1920/510x1080/290+1920+0 none >/dev/null
xrandr --setmonitor C 1920/510x1080/290+0+1080 none >/dev/null
xrandr --setmonitor D 1920/510x1080/290+1920+1080 none >/dev/null
echo "four monitors, 3840 x 2160: processes RSS_MB PSS_MB: $(memory_of_run)"
