#!/usr/bin/env bash
# A "--prefix" install into a folder of its own: the program installed there finds the
# tune installed beside it in share/vortamis and plays it with an empty settings store; with
# the tune taken away, it runs silent and says which file is missing. Its sound goes to a
# file through ALSA, so neither a sound card nor a sound server is needed.
# Usage: installed_tune.sh BUILD_DIR TUNE
BUILD_DIR=$1 TUNE=$2
source "$(dirname "$0")/xsession.sh"
start_xvfb

prefix="$work_dir/prefix with space"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work_dir/install.log" 2>&1 ||
  { cat "$work_dir/install.log" >&2; fail "the install failed"; }
installed_tune="$prefix/share/vortamis/Rider.mid"
cmp "$installed_tune" "$TUNE" || fail "the installed tune is not the one in the tree"

export XDG_CONFIG_HOME="$work_dir/config"
mkdir -p "$XDG_CONFIG_HOME"
sound="$work_dir/sound.raw"
cat >"$work_dir/asound.conf" <<CONF
pcm.!default { type file slave { pcm { type null } } file "$sound" format raw }
CONF
export ALSA_CONFIG_PATH="$work_dir/asound.conf"
export PULSE_SERVER="unix:$work_dir/no-sound-server"

# Whether any 16-bit sample of the sound file is louder than FluidSynth's dither.
sound_heard() {
  [ -s "$sound" ] && awk '$1 > 500 || $1 < -500 { found = 1; exit } END { exit !found }' \
    < <(od -An -v -td2 -w2 "$sound")
}

# Runs the installed saver until the tune is heard or `seconds` have passed, then ends it.
run_saver() {
  local seconds=$1
  rm -f "$sound"
  start "$prefix/bin/vortamis" /s
  saver=$last_pid
  log="$work_dir/program.$((${#started_pids[@]} - 1)).log"
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
  wait_until "$seconds" sound_heard || true
  kill "$saver"
  wait "$saver" 2>/dev/null || true
}

run_saver 20
sound_heard || { cat "$log" >&2; fail "the installed tune was not heard"; }
[ ! -s "$log" ] || { cat "$log" >&2; fail "the run said something"; }

rm "$installed_tune"
run_saver 3
! sound_heard || fail "a tune was heard without one"
expected="vortamis: no music: $installed_tune: no such file"
[ "$(cat "$log")" = "$expected" ] || { cat "$log" >&2; fail "not the one line that says why"; }
echo "PASS"
