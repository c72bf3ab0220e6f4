#!/usr/bin/env bash
# Before and after: two builds of the saver run at once, each on a private Xvfb screen of
# 1920 x 1080 with music off, and are measured over the same windows, so that the load of a
# shared machine falls on both alike. One run of bench/idle_cost.sh after another differs
# by more than most changes do.
#
# Usage: bench/idle_ab.sh [--seconds N] [--rounds N] VORTAMIS_A VORTAMIS_B
set -euo pipefail
"$(dirname "$0")/../scripts/install-deps.sh" bench

seconds=20
rounds=6
while [ $# -gt 2 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { sed -n 2,7p "$0" >&2; exit 2; }
A=$(readlink -f "$1")
B=$(readlink -f "$2")
source "$(dirname "$0")/measure.sh"
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Starts an Xvfb and the saver `binary` on it, as `name` (a or b).
start_one() {
  exec 3>"$work/$1.display"
  Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  eval "x_$1=$!"; pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/$1.display" ] && break; sleep 0.1; done
  mkdir -p "$work/$1/vortamis"
  printf '[Settings]\nPlay=False\n' >"$work/$1/vortamis/Vortamis Screen Saver.conf"
  DISPLAY=":$(head -n1 "$work/$1.display")" XDG_CONFIG_HOME="$work/$1" XDG_RUNTIME_DIR="$work" "$2" /s >/dev/null 2>&1 &
  eval "p_$1=$!"; pids+=($!)
}
start_one a "$A"; start_one b "$B"
sleep 3
printf '%s s windows, CPU in %% of one core from the scheduler\n' "$seconds"
printf '%-8s %10s %10s %10s %10s\n' round "A saver" "A X" "B saver" "B X"
rows=""
for r in $(seq "$rounds"); do
  a0=$(run_ns "$p_a") ax0=$(run_ns "$x_a") b0=$(run_ns "$p_b") bx0=$(run_ns "$x_b")
  sleep "$seconds"
  a1=$(run_ns "$p_a") ax1=$(run_ns "$x_a") b1=$(run_ns "$p_b") bx1=$(run_ns "$x_b")
  rows+="$r $((a1 - a0)) $((ax1 - ax0)) $((b1 - b0)) $((bx1 - bx0))"$'\n'
done
printf '%s' "$rows" | awk -v s="$seconds" '
  function pct(ns) { return 100 * ns / 1e9 / s }
  { printf "%-8s %10.3f %10.3f %10.3f %10.3f\n", $1, pct($2), pct($3), pct($4), pct($5)
    for (i = 2; i <= 5; ++i) sum[i] += $i; ++n }
  END { printf "%-8s %10.3f %10.3f %10.3f %10.3f\n", "mean", pct(sum[2] / n), pct(sum[3] / n),
          pct(sum[4] / n), pct(sum[5] / n) }'
