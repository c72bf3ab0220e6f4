#!/usr/bin/env bash
# Where the running saver (music off) spends its CPU, part by part: the saver on a private
# Xvfb screen of 1920 x 1080, sampled with perf (software clock, call graphs) over one
# window, and its run time from the scheduler shared out over the parts, in microseconds
# per pass (each pass draws one change in the one wake-up that shows it). The sampling
# itself adds about a quarter to the run time; bench/idle_cost.sh gives the true total.
#
# Usage: bench/idle_profile.sh [--seconds N] VORTAMIS
set -euo pipefail

seconds=20
if [ "${1:-}" = --seconds ]; then seconds=$2; shift 2; fi
[ $# -eq 1 ] || { sed -n 2,9p "$0" >&2; exit 2; }
VORTAMIS=$(readlink -f "$1")

source "$(dirname "$0")/session.sh"
start_bench_xvfb
use_saver_settings "$music_off"
start "$VORTAMIS" /s
pid=$last_pid
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
sleep 2

# Each pass is one wake-up of the main thread: one voluntary switch.
voluntary() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
n0=$(run_ns "$pid")
v0=$(voluntary "$pid")
# A low rate, so that the sampling itself hardly warms or cools the caches.
perf record -q -e cpu-clock -F 2999 --call-graph dwarf,16384 -p "$pid" -o "$work_dir/perf.data" \
  -- sleep "$seconds" >/dev/null 2>&1
n1=$(run_ns "$pid")
passes=$(($(voluntary "$pid") - v0))
kill "$pid"

# Inclusive shares of the parts of a pass; the rest is the other code of the pass.
parts=(
  "SaverForm::DzesVortami|erase (saver)"
  "SaverForm::ZiimeeVortami|draw spider and clock (saver)"
  "MemorySurface::BltFast|canvas to back buffer"
  "MemorySurface::CatchUpWith|  of which the copies of the places drawn on"
  "PrimarySurface::Flip|flip, all of it"
  "QtDisplay::Present|  show the places that came out otherwise"
  "PictureScaler::ScaleInto|    scale them (into the shared segment)"
  "X11ImagePut::Put|    put them (scaling included)"
  "QtDisplay::WaitForEventUntil|  sleep until the next change (wake-up, and the loop if due)"
  "QuietWait::Until|    of which the look at the loop and the sleep outside it"
  "QtRuntime::DoEvents|the loop's turn after the frame"
)
perf report -q -i "$work_dir/perf.data" --children --sort symbol -g none 2>/dev/null \
  >"$work_dir/report.txt"
awk -v ns="$((n1 - n0))" -v passes="$passes" -v s="$seconds" -v list="$(printf '%s\n' "${parts[@]}")" '
  BEGIN { n = split(list, items, "\n") }
  { for (i = 1; i <= n; ++i) { split(items[i], f, "|"); if (index($0, "vortamis::" f[1]) || index($0, "] " f[1])) { if (!(i in share)) share[i] = $1 + 0 } } }
  END {
    per_pass = ns / 1e3 / passes
    printf "%d s: saver %.3f %% of a core, %.1f passes/s, %.0f us per pass\n",
      s, 100 * ns / 1e9 / s, passes / s, per_pass
    for (i = 1; i <= n; ++i) {
      split(items[i], f, "|")
      label = substr(items[i], length(f[1]) + 2)
      printf "  %-66s %6.1f %%  %6.0f us\n", label, share[i], share[i] * per_pass / 100
    }
  }' "$work_dir/report.txt"
