# Sourced by the benchmarks: figures of a running process, and what it and the X server cost
# over one window of measurement, gathered as rows of a table (measure needs $xvfb_pid and
# $seconds).

ticks_per_s=$(getconf CLK_TCK)

# utime + stime of a process, all its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Run time of the live threads in ns, from the scheduler: finer than the clock ticks, but
# blind to threads that ended within the window.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
# Voluntary + involuntary switches: of the main thread (what /proc/PID/status shows), and of
# every thread.
switches_main() { awk '/ctxt_switches/ { s += $2 } END { printf "%d\n", s }' "/proc/$1/status"; }
switches_all() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { printf "%d\n", s }'; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# Proportional set size: shared libraries counted in part, as many processes map them.
pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
rss_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
threads() { awk '/^Threads/ { print $2 }' "/proc/$1/status"; }
# Percent of one core that process PID used over the next SECONDS, to 0.01.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$2"
  after=$(cpu_ticks "$1")
  awk -v ticks=$((after - before)) -v hz="$ticks_per_s" -v s="$2" \
    'BEGIN { printf "%.2f", 100 * ticks / hz / s }'
}

rows=()
# Measures `pid` and the X server over the window; adds a row named `name`.
measure() {
  local name=$1 pid=$2
  local t0 n0 m0 a0 x0 xn0 t1 n1 m1 a1 x1 xn1
  t0=$(cpu_ticks "$pid") n0=$(run_ns "$pid") m0=$(switches_main "$pid") a0=$(switches_all "$pid")
  x0=$(cpu_ticks "$xvfb_pid") xn0=$(run_ns "$xvfb_pid")
  sleep "$seconds"
  t1=$(cpu_ticks "$pid") n1=$(run_ns "$pid") m1=$(switches_main "$pid") a1=$(switches_all "$pid")
  x1=$(cpu_ticks "$xvfb_pid") xn1=$(run_ns "$xvfb_pid")
  rows+=("$(awk -v name="$name" -v s="$seconds" -v hz="$ticks_per_s" \
    -v t="$((t1 - t0))" -v n="$((n1 - n0))" -v m="$((m1 - m0))" -v a="$((a1 - a0))" \
    -v x="$((x1 - x0))" -v xn="$((xn1 - xn0))" -v rss="$(rss_kb "$pid")" 'BEGIN {
      printf "%-34s %7.2f %7.3f %7.2f %7.3f %7.3f %8.1f %8.1f %7.1f\n", name,
        100 * t / hz / s, 100 * n / 1e9 / s, 100 * x / hz / s, 100 * xn / 1e9 / s,
        100 * (n + xn) / 1e9 / s, m / s, a / s, rss / 1024 }')")
}

# Measures several programs over one window at once, each with its own X server; adds a row
# for each. Arguments: NAME PID XPID, repeated.
measure_together() {
  local -a names=() pids=() xpids=() before=() after=()
  while [ $# -ge 3 ]; do names+=("$1"); pids+=("$2"); xpids+=("$3"); shift 3; done
  local i
  sample() {
    for i in "${!pids[@]}"; do
      printf '%s %s %s %s %s %s\n' "$(cpu_ticks "${pids[i]}")" "$(run_ns "${pids[i]}")" \
        "$(switches_main "${pids[i]}")" "$(switches_all "${pids[i]}")" \
        "$(cpu_ticks "${xpids[i]}")" "$(run_ns "${xpids[i]}")"
    done
  }
  mapfile -t before < <(sample)
  sleep "$seconds"
  mapfile -t after < <(sample)
  for i in "${!pids[@]}"; do
    local -a b a
    read -r -a b <<<"${before[i]}"
    read -r -a a <<<"${after[i]}"
    rows+=("$(awk -v name="${names[i]}" -v s="$seconds" -v hz="$ticks_per_s" \
      -v t="$((a[0] - b[0]))" -v n="$((a[1] - b[1]))" -v m="$((a[2] - b[2]))" \
      -v a="$((a[3] - b[3]))" -v x="$((a[4] - b[4]))" -v xn="$((a[5] - b[5]))" \
      -v rss="$(rss_kb "${pids[i]}")" 'BEGIN {
        printf "%-34s %7.2f %7.3f %7.2f %7.3f %7.3f %8.1f %8.1f %7.1f\n", name,
          100 * t / hz / s, 100 * n / 1e9 / s, 100 * x / hz / s, 100 * xn / 1e9 / s,
          100 * (n + xn) / 1e9 / s, m / s, a / s, rss / 1024 }')")
  done
}

# Prints the table of the rows measured so far.
print_rows() {
  printf '%-34s %7s %7s %7s %7s %7s %8s %8s %7s\n' "" "CPU %" "CPU %" "X CPU %" "X CPU %" \
    "sum %" "switch/s" "switch/s" "RSS"
  printf '%-34s %7s %7s %7s %7s %7s %8s %8s %7s\n' "" "ticks" "sched" "ticks" "sched" \
    "sched" "main" "threads" "MB"
  printf '%s\n' "${rows[@]}"
}
