#!/usr/bin/env bash
# "vortamis /s" with music on and a tune chosen, on a machine without a sound device: the
# run goes on, shows the web, and says in one line why it is silent; the sound system's
# own messages stay off the terminal.
# Usage: music_without_sound_device.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3
source "$(dirname "$0")/xsession.sh"
start_xvfb

# A folder named outside ASCII with a tiny tune.
program_dir="$work_dir/Müsik 蜘蛛"
mkdir -p "$program_dir"
cp "$VORTAMIS" "$program_dir/vortamis"
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\26\0\220\74\144\201\160\200\74\0\0\220\100\144\201\160\200\100\0\0\377\57\0' \
  >"$program_dir/Rider.mid"

# The settings of this test's own, and sound systems that cannot be reached whatever this
# machine has: ALSA without a configuration, a sound server that does not exist.
export XDG_CONFIG_HOME="$work_dir/config"
mkdir -p "$XDG_CONFIG_HOME/vortamis"
printf '[Settings]\nPlay=True\nMusic%%20File=%s\n' "$program_dir/Rider.mid" \
  >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"
: >"$work_dir/asound.conf"
export ALSA_CONFIG_PATH="$work_dir/asound.conf"
export PULSE_SERVER="unix:$work_dir/no-sound-server"

start "$program_dir/vortamis" /s
saver=$last_pid
log="$work_dir/program.0.log"
wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
wait_until 20 screen_shows_web || { screen_shows_web || true; fail "the screen does not show the web"; }
kill -0 "$saver" || fail "the saver ended"
expected="vortamis: no music: no audio output opens (tried alsa, pulseaudio): check that the"
expected+=" sound server runs and a sound device is there"
[ "$(cat "$log")" = "$expected" ] || { cat "$log" >&2; fail "not the one line that says why"; }
echo "PASS"
