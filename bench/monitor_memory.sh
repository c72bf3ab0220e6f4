#!/usr/bin/env bash
# The saver's memory (music off) with one monitor and with several: one X screen of N
# monitors side by side (1920 x 1080 each unless told), split as RandR reports a desktop's
# outputs, every monitor but the first covered black. Prints RSS and PSS for each count.
#
# Usage: bench/monitor_memory.sh [--size WxH] [--counts "1 2 4"] VORTAMIS
set -euo pipefail
size=1920x1080
counts="1 2 4"
while [ $# -gt 1 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --counts) counts=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { sed -n 2,6p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
source "$(dirname "$0")/session.sh"
width=${size%x*} height=${size#*x}
use_saver_settings "$music_off"
printf '%-9s %8s %8s\n' monitors "RSS MB" "PSS MB"
for n in $counts; do
  start_bench_xvfb "$((width * n))x$height"
  for i in $(seq 0 $((n - 1))); do
    xrandr --setmonitor "M$i" "$width/510x$height/290+$((width * i))+0" \
      "$([ "$i" = 0 ] && echo screen || echo none)" >/dev/null
  done
  start "$VORTAMIS" /s
  pid=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
  sleep 3
  awk -v n="$n" -v rss="$(rss_kb "$pid")" -v pss="$(pss_kb "$pid")" \
    'BEGIN { printf "%-9s %8.1f %8.1f\n", n, rss / 1024, pss / 1024 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
