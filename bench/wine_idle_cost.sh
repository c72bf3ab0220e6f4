#!/usr/bin/env bash
# What vortamis.scr costs under Wine while it idles: CPU of the program, the Wine server,
# the desktop process and the X server over one window, and how the program's own time
# splits between its modules (perf).
# DirectDraw goes through GDI in a virtual desktop of 640 x 480, on a private Xvfb.
# Usage: bench/wine_idle_cost.sh [--seconds N] VORTAMIS_SCR
#   the Wine prefix is $VORTAMIS_BENCH_PREFIX (/tmp/vortamis-wine-bench), made on first use
set -euo pipefail

seconds=10
if [ "${1:-}" = --seconds ]; then seconds=$2; shift 2; fi
[ $# -eq 1 ] || { sed -n 2,7p "$0" >&2; exit 2; }
scr=$(readlink -f "$1")

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../tests/wine/wine_env.sh"
start_bench_xvfb
# A prefix kept between runs: making one takes a while.
UsePrefix "${VORTAMIS_BENCH_PREFIX:-/tmp/vortamis-wine-bench}"
# UsePrefix's own trap stops the prefix's programs; the session's servers are stopped too.
trap 'wineserver -k >/dev/null 2>&1 || true; stop_all' EXIT
UseVirtualDesktop on
Reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f
Reg add 'HKCU\Software\Vortamis Screen Saver\Settings' /v Play /d False /f
wineserver -w

wine "$scr" /s >/dev/null 2>&1 &
started_pids+=("$!")
# In the virtual desktop the program's windows are the desktop's children.
in_desktop() { xwininfo -root -tree 2>/dev/null | grep -Fq "\"$1\":"; }
wait_until 120 in_desktop "Screen Saver Main Form" || fail "no saver window"
sleep 3
# Of the processes whose command line matches, the one that has run longest.
busiest() { for p in $(pgrep -f "$1"); do echo "$(cpu_ticks "$p") $p"; done | sort -rn | awk 'NR == 1 { print $2 }'; }
pid=$(busiest 'vortamis\.scr')
server_pid=$(busiest wineserver)
desktop_pid=$(busiest 'explorer\.exe')
names=(vortamis.scr wineserver explorer.exe Xvfb)
pids=("$pid" "$server_pid" "$desktop_pid" "$xvfb_pid")
before=() before_sw=()
for p in "${pids[@]}"; do before+=("$(cpu_ticks "$p")"); before_sw+=("$(switches_all "$p")"); done
perf record -q -F 999 -p "$pid" -o "$work_dir/perf.data" -- sleep "$seconds" >/dev/null 2>&1
printf '%s s, 640 x 480 virtual desktop, renderer gdi\n%-14s %7s %9s\n' "$seconds" "" "CPU %" "switch/s"
for i in "${!pids[@]}"; do
  awk -v n="${names[$i]}" -v t="$(( $(cpu_ticks "${pids[$i]}") - before[i] ))" -v hz="$ticks_per_s" \
    -v s="$seconds" -v w="$(( $(switches_all "${pids[$i]}") - before_sw[i] ))" \
    'BEGIN { printf "%-14s %7.1f %9.1f\n", n, 100 * t / hz / s, w / s }'
done
# perf cannot map the PE image of the program: its own code lands in the "[JIT]" row; its C
# library is msvcrt.dll. Everything else is Wine presenting the flips.
echo "vortamis.scr's samples by module:"
perf report -q -i "$work_dir/perf.data" --sort dso 2>/dev/null | head -"${MODULES:-12}"
