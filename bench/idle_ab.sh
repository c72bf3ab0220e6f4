#!/usr/bin/env bash
# Before and after: two builds of the saver run at once, each on a private Xvfb screen
# (1920 x 1080 unless told) with music off, and are measured over the same windows, so that
# the load of a shared machine falls on both alike. One run of bench/idle_cost.sh after
# another differs by more than most changes do. CPU and wake-ups (the switches of all
# threads) are summed over the run's processes: with --protected a password is set, and
# the lock's run draws the scene in a child process.
#
# Usage: bench/idle_ab.sh [--seconds N] [--rounds N] [--size WxH] [--protected]
#                         VORTAMIS_A VORTAMIS_B
set -euo pipefail

seconds=20
rounds=6
size=1920x1080
protected=""
while [ $# -gt 2 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --protected) protected=1; shift ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { sed -n 2,11p "$0" >&2; exit 2; }
A=$(readlink -f "$1")
B=$(readlink -f "$2")
source "$(dirname "$0")/session.sh"
[ -z "$protected" ] || source "$bench_dir/../tests/e2e/saver_input.sh"
# The run's processes: the one started and its children.
run_pids() { echo "$1"; pgrep -P "$1" || true; }
summed() {
  local what=$1 pid total=0
  for pid in $(run_pids "$2"); do total=$((total + $("$what" "$pid"))); done
  echo "$total"
}
# Starts an Xvfb and the saver `binary` on it, as `name` (a or b).
start_one() {
  start_bench_xvfb "$size"
  eval "x_$1=$xvfb_pid"
  use_saver_settings "$music_off"
  if [ -n "$protected" ] && [ ! -f "$XDG_CONFIG_HOME/vortamis/password" ]; then
    VORTAMIS=$2 set_password "idle-bench"
  fi
  start "$2" /s
  eval "p_$1=$last_pid"
}
start_one a "$A"; start_one b "$B"
sleep 3
printf '%s s windows, %s, CPU in %% of one core from the scheduler, wake-ups a second\n' \
  "$seconds" "$size"
printf '%-6s %9s %9s %9s %9s %9s %9s\n' round "A saver" "A X" "A wake/s" "B saver" "B X" \
  "B wake/s"
rows=""
for r in $(seq "$rounds"); do
  a0=$(summed run_ns "$p_a") ax0=$(run_ns "$x_a") b0=$(summed run_ns "$p_b") bx0=$(run_ns "$x_b")
  aw0=$(summed switches_all "$p_a") bw0=$(summed switches_all "$p_b")
  sleep "$seconds"
  a1=$(summed run_ns "$p_a") ax1=$(run_ns "$x_a") b1=$(summed run_ns "$p_b") bx1=$(run_ns "$x_b")
  aw1=$(summed switches_all "$p_a") bw1=$(summed switches_all "$p_b")
  rows+="$r $((a1 - a0)) $((ax1 - ax0)) $((aw1 - aw0)) $((b1 - b0)) $((bx1 - bx0)) $((bw1 - bw0))"
  rows+=$'\n'
done
printf '%s' "$rows" | awk -v s="$seconds" '
  function pct(ns) { return 100 * ns / 1e9 / s }
  { printf "%-6s %9.3f %9.3f %9.1f %9.3f %9.3f %9.1f\n", $1, pct($2), pct($3), $4 / s,
      pct($5), pct($6), $7 / s
    for (i = 2; i <= 7; ++i) sum[i] += $i; ++n }
  END { printf "%-6s %9.3f %9.3f %9.1f %9.3f %9.3f %9.1f\n", "mean", pct(sum[2] / n),
          pct(sum[3] / n), sum[4] / n / s, pct(sum[5] / n), pct(sum[6] / n), sum[7] / n / s
        printf "saver + X, B to A: %.2f x\n", (sum[5] + sum[6]) / (sum[2] + sum[3]) }'
awk -v a="$(summed rss_kb "$p_a")" -v b="$(summed rss_kb "$p_b")" \
  -v pa="$(run_pids "$p_a" | wc -l)" -v pb="$(run_pids "$p_b" | wc -l)" \
  'BEGIN { printf "RSS at the end: A %.1f MB (%d processes), B %.1f MB (%d processes)\n",
             a / 1024, pa, b / 1024, pb }'
