# Sourced by every benchmark script: the bench packages, a private session to run programs
# in (tests/e2e/xsession.sh: a work folder, start, wait_until, fail; all stopped at exit) and
# the start-up of its servers.
bench_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$bench_dir/../scripts/install-deps.sh" bench
source "$bench_dir/../tests/e2e/xsession.sh"
source "$bench_dir/measure.sh"

# A private Xvfb screen of SIZE (WxH; 1920x1080 unless told) as $DISPLAY, its server
# $xvfb_pid. Each call starts one more; every one is stopped at exit.
start_bench_xvfb() {
  [ -z "$xvfb_pid" ] || started_pids+=("$xvfb_pid")
  start_xvfb -screen 0 "${1:-1920x1080}x24"
}

# A private sound server whose only sink is a null sink: it takes the sound at the pace of a
# sound card, so nothing is heard and no sound card is needed.
start_null_sound_server() {
  command -v pulseaudio >/dev/null || fail "no pulseaudio: scripts/install-deps.sh bench"
  export HOME="$work_dir"
  export PULSE_RUNTIME_PATH="$work_dir/pulse"
  local socket="$work_dir/pulse.socket"
  start pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=bench" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket"
  export PULSE_SERVER="unix:$socket"
  wait_until 10 pactl info || fail "the sound server did not start"
}

# The settings the saver started from here reads: TEXT is its settings file.
use_saver_settings() {
  export XDG_CONFIG_HOME="$work_dir/config"
  mkdir -p "$XDG_CONFIG_HOME/vortamis"
  printf '%s' "$1" >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"
}
music_off=$'[Settings]\nPlay=False\n'
