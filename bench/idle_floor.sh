#!/usr/bin/env bash
# The floor under the saver's idle cost: the saver with music off beside a bare Qt window
# (bench/idle_floor.cpp) that wakes and sends as the saver does between its moves, but
# draws nothing, on the same private Xvfb screen of 1920 x 1080. The rows take away one
# thing at a time: the picture sent, the second wake-up of each move.
#
# Usage: bench/idle_floor.sh [--seconds N] VORTAMIS VORTAMIS_IDLE_FLOOR
#   VORTAMIS_IDLE_FLOOR is built with the benchmarks: build/linux/bench/vortamis_idle_floor
set -euo pipefail

seconds=10
if [ "${1:-}" = --seconds ]; then seconds=$2; shift 2; fi
[ $# -eq 2 ] || { sed -n 2,8p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")
FLOOR=$(readlink -f "$2")

source "$(dirname "$0")/session.sh"
start_bench_xvfb
use_saver_settings "$music_off"

# Measures a program started with `command...` after it has settled; adds a row `name`.
run_case() {
  local name=$1
  shift
  start "$@"
  local pid=$last_pid
  sleep 3
  measure "$name" "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The saver moves every fifth refresh of 60 Hz (12 moves a second), waking once for each move
# and its present, and sends about 44 KB of scaled strips in some 30 requests (through
# shared memory where the server offers it; the floor sends them through the socket).
run_case "vortamis /s, music off" "$VORTAMIS" /s
run_case "floor: 2 wakes, 44 KB in 30 puts" "$FLOOR" 12 2 105 105 30
run_case "floor: 2 wakes, nothing sent" "$FLOOR" 12 2
run_case "floor: 1 wake, 44 KB in 30 puts" "$FLOOR" 12 1 105 105 30
run_case "floor: 1 wake, nothing sent" "$FLOOR" 12 1

printf '%s s windows, 1920 x 1080, 12 moves a second\n' "$seconds"
print_rows
