#!/usr/bin/env bash
# When the music stops, for one or more builds side by side, each measured the same way:
# - CPU and threads of "vortamis /s" over 10 s from 5 s after its start, with music off
#   ("Play" False) and with music on but the default tune missing (an empty settings store
#   and no Rider.mid beside the program);
# - the time from the last event of a tune that leaves its notes held (an organ chord, End
#   of Track after 2 s) to the audio output's stop, as the sound server sees its stream go;
#   given up after 30 s.
# Runs on a private Xvfb with a private sound server whose only sink is a null sink.
#
# Usage: bench/music_stop.sh VORTAMIS...    e.g. build/linux/backends/qt/vortamis /tmp/before/vortamis
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
[ ${#programs[@]} -gt 0 ] || { echo "usage: $0 VORTAMIS..." >&2; exit 2; }
source "$(dirname "$0")/session.sh"
start_bench_xvfb
start_null_sound_server

settle_s=5 window_s=10 held_tune_s=2 give_up_s=30
held_tune="$work_dir/held.mid"
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\20\0\300\23\0\220\74\144\0\220\103\144\217\0\377\57\0' \
  >"$held_tune"

# Starts PROGRAM /s alone in a folder of its own (no Rider.mid beside it) with the settings
# SETTINGS (a settings file's text; empty: no settings at all).
StartSaver() {
  local program=$1 settings=$2 folder
  folder=$(mktemp -d -p "$work_dir")
  cp "$program" "$folder/vortamis"
  export XDG_CONFIG_HOME="$folder/config"
  mkdir -p "$XDG_CONFIG_HOME/vortamis"
  [ -z "$settings" ] || printf '%s' "$settings" >"$XDG_CONFIG_HOME/vortamis/Vortamis Screen Saver.conf"
  start "$folder/vortamis" /s
  saver=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
}
StopSaver() {
  kill "$saver"
  wait "$saver" 2>/dev/null || true
}
Streams() { pactl list short sink-inputs | wc -l; }

# "CPU % threads streams" of a run with SETTINGS, SETTLE_S after its start, over WINDOW_S.
IdleFigures() {
  StartSaver "$1" "$2"
  sleep "$settle_s"
  local cpu thread_count
  cpu=$(cpu_percent "$saver" "$window_s")
  thread_count=$(threads "$saver")
  echo "$cpu $thread_count $(Streams)"
  StopSaver
}

# Seconds from the held tune's last event to the end of its stream, from the sound server's
# own events. The tune's stream is the first to live longer than the tune: the check for a
# sound device opens and closes streams before it.
TuneStreamEnd() {
  awk -v tune_s="$held_tune_s" '
    /.new. on sink-input/ { opened[$NF] = $1 }
    /.remove. on sink-input/ && ($NF in opened) && $1 - opened[$NF] > tune_s {
      printf "%.2f\n", $1 - opened[$NF] - tune_s
      exit
    }' "$1"
}
HeldTuneStop() {
  local events="$work_dir/events.$RANDOM"
  stdbuf -oL pactl subscribe 2>/dev/null | while read -r line; do echo "$(date +%s.%N) $line"; done >"$events" &
  local watcher=$!
  sleep 0.5
  StartSaver "$1" $'[Settings]\nPlay=True\nMusic%20File='"$held_tune"$'\n'
  local deadline=$(($(date +%s) + give_up_s))
  while [ "$(date +%s)" -lt "$deadline" ] && [ -z "$(TuneStreamEnd "$events")" ]; do sleep 0.2; done
  local stopped
  stopped=$(TuneStreamEnd "$events")
  StopSaver
  kill "$watcher" 2>/dev/null || true
  echo "${stopped:-> $give_up_s}"
}

printf '%-44s | %-24s | %-24s | %s\n' "" "music off" "music on, no default tune" "held tune"
printf '%-44s | %6s %8s %8s | %6s %8s %8s | %s\n' program "CPU %" threads streams "CPU %" threads \
  streams "s from its last event to the output's stop"
for program in "${programs[@]}"; do
  off=$(IdleFigures "$program" $'[Settings]\nPlay=False\n')
  missing=$(IdleFigures "$program" "")
  held=$(HeldTuneStop "$program")
  read -r off_cpu off_threads off_streams <<<"$off"
  read -r missing_cpu missing_threads missing_streams <<<"$missing"
  printf '%-44s | %6s %8s %8s | %6s %8s %8s | %s\n' "$program" "$off_cpu" "$off_threads" \
    "$off_streams" "$missing_cpu" "$missing_threads" "$missing_streams" "$held"
done
