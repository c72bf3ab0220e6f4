#!/usr/bin/env bash
# The sound server stops answering (SIGSTOP) while the tune plays through it; then a key
# ends the run. The run ends within about a second of the key all the same, with status 0,
# and the next run holds the screen. The server is a private PulseAudio whose only sink is a
# null sink: nothing is heard and no sound card is needed.
# Usage: music_server_frozen.sh VORTAMIS TUNE
VORTAMIS=$1 TUNE=$2
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
command -v pulseaudio >/dev/null || fail "no pulseaudio: scripts/install-deps.sh linux"
start_xvfb

export HOME="$work_dir"
export PULSE_RUNTIME_PATH="$work_dir/pulse"
socket="$work_dir/pulse.socket"
start pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-null-sink sink_name=frozen" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$socket"
server=$last_pid
# A stopped server would not take the SIGTERM of the cleanup.
trap 'kill -CONT "$server" 2>/dev/null || true; stop_all' EXIT
export PULSE_SERVER="unix:$socket"
wait_until 10 pactl info || fail "the sound server did not start"
# ALSA's default output must not take the tune past the server.
export ALSA_CONFIG_PATH="$work_dir/asound.conf"
echo 'pcm.!default { type hw card 99 }' >"$ALSA_CONFIG_PATH"

export XDG_CONFIG_HOME="$work_dir/config"
mkdir -p "$XDG_CONFIG_HOME/vortamis"
printf '[Settings]\nPlay=True\nMusic%%20File=%s\n' "$TUNE" \
  >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"

tune_plays() { [ -n "$(pactl list short sink-inputs)" ]; }
run_saver() {
  start "$VORTAMIS" /s
  saver=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
}

run_saver
wait_until 10 tune_plays || fail "the tune does not play through the sound server"
sleep 1
kill -STOP "$server"
# Long enough for the output's buffers to fill: its writes now wait on the server.
sleep 3
start_ms=$(date +%s%3N)
xdotool key a
# While the ended run lets its output go (about a second, with the server stopped), a new
# one is no second instance: it runs.
no_running_caption() { ! window_exists "Screen Saver Main Form"; }
wait_until 5 eval 'no_running_caption || saver_ended' || fail "the run neither ended nor let go"
! saver_ended || fail "the ended run kept its caption while it let its output go"
first=$saver
start "$VORTAMIS" /s
during=$last_pid
sleep 0.5
kill -0 "$during" 2>/dev/null || fail "a run started while the last one ended took it for a running saver"
kill "$during"
saver=$first
wait_until 10 saver_ended || fail "the run did not end with the server stopped"
end_ms=$(date +%s%3N)
ends_with_status_0
echo "the run ended $((end_ms - start_ms)) ms after the key"
[ $((end_ms - start_ms)) -le 2000 ] || fail "the run's end waited $((end_ms - start_ms)) ms"

# The next run, with the server still stopped, holds the screen.
run_saver
sleep 1
kill -0 "$saver" || fail "the next run ended at once"
xdotool key a
wait_until 10 saver_ended || fail "the next run did not end"
ends_with_status_0
echo "PASS"
