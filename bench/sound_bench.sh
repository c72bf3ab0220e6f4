# Sourced by the music benchmarks, after tests/e2e/xsession.sh: a private sound server whose
# only sink is a null sink, so nothing is heard and no sound card is needed, and figures of
# a running process.

# The sound server: a null sink that takes the audio at the pace of a real device.
start_null_sound_server() {
  command -v pulseaudio >/dev/null || { echo "skipped: no pulseaudio"; exit 0; }
  export HOME="$work_dir"
  local socket="$work_dir/pulse.socket"
  start pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=bench" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket"
  export PULSE_SERVER="unix:$socket"
  wait_until 10 pactl info || fail "the sound server did not start"
}

RssMb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
Threads() { awk '/^Threads/ { print $2 }' "/proc/$1/status"; }
CpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Percent of one core that process PID used over the next SECONDS, to 0.01.
CpuPercent() {
  local before after
  before=$(CpuTicks "$1")
  sleep "$2"
  after=$(CpuTicks "$1")
  awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$2" \
    'BEGIN { printf "%.2f", 100 * ticks / hz / s }'
}
