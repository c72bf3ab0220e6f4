#!/usr/bin/env bash
# The saver's memory (music off) with one monitor and with several: one X screen of N
# monitors side by side (1920 x 1080 each unless told), split as RandR reports a desktop's
# outputs, every monitor but the first covered black. Prints RSS and PSS for each count.
# PSS shares Qt's pages with every other Qt program: each start waits (up to a minute) until
# no other process maps Qt's core library, and the count of those there at the reading is
# printed beside it.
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
[ $# -eq 1 ] || { sed -n 2,9p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
source "$(dirname "$0")/session.sh"
width=${size%x*} height=${size#*x}
use_saver_settings "$music_off"
# Other processes that map Qt's core library.
other_qt() {
  local n=0 p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "${pid:-0}" ] && continue
    grep -q libQt6Core "$p/maps" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}
printf '%-9s %8s %8s %9s\n' monitors "RSS MB" "PSS MB" "other Qt"
for n in $counts; do
  start_bench_xvfb "$((width * n))x$height"
  for i in $(seq 0 $((n - 1))); do
    xrandr --setmonitor "M$i" "$width/510x$height/290+$((width * i))+0" \
      "$([ "$i" = 0 ] && echo screen || echo none)" >/dev/null
  done
  pid=""
  for _ in $(seq 120); do [ "$(other_qt)" = 0 ] && break; sleep 0.5; done
  start "$VORTAMIS" /s
  pid=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
  sleep 3
  awk -v n="$n" -v rss="$(rss_kb "$pid")" -v pss="$(pss_kb "$pid")" -v others="$(other_qt)" \
    'BEGIN { printf "%-9s %8.1f %8.1f %9d\n", n, rss / 1024, pss / 1024, others }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
