#!/usr/bin/env bash
# What the tune costs: the real program's RSS and threads while its tune plays and after it,
# with each SoundFont installed, and its CPU beside the FluidSynth command-line player on the
# same tune and SoundFont. Runs on a private Xvfb (1920 x 1080) with a private sound server
# whose only sink is a null sink, so nothing is heard and no sound card is needed.
#
# Usage: bench/music_memory.sh VORTAMIS [WINDOW_SECONDS]
# Needs pulseaudio (the sound server); the CLI column needs fluidsynth. The program takes
# FluidSynth's default SoundFont, so each other SoundFont is bound over it in a mount
# namespace of the run's own (unshare).
VORTAMIS=$(realpath "$1")
window_s=${2:-6}
source "$(dirname "$0")/session.sh"

sf2_dir=/usr/share/sounds/sf2
default_sf2=$(readlink -f "$sf2_dir/default-GM.sf2" 2>/dev/null || true)
[ -n "$default_sf2" ] || { echo "skipped: no default SoundFont"; exit 0; }
start_bench_xvfb
start_null_sound_server

# A 20-s tune: 8 instruments in turn, each half second a chord and a drum.
tune_s=20
tune="$work_dir/tune.mid"
WriteTune() {
  local events="" bar program channel note
  Byte() { events+=$(printf '\\x%02x' "$@"); }
  for channel in 0 1 2 3 4 5 6 7; do Byte 0 $((0xC0 + channel)) $((channel * 16 + 1)); done
  for bar in $(seq 0 $((tune_s * 2 - 1))); do
    channel=$((bar % 8))
    note=$((48 + bar % 24))
    Byte 0 $((0x90 + channel)) $note 90 0 $((0x90 + channel)) $((note + 4)) 80 0 0x99 36 100
    Byte 0x83 0x60 $((0x80 + channel)) $note 0 0 $((0x80 + channel)) $((note + 4)) 0 0 0x89 36 0
  done
  Byte 0 0xFF 0x2F 0
  local length=$(( $(printf "$events" | wc -c) ))
  {
    printf 'MThd\0\0\0\6\0\0\0\1\1\xe0MTrk'
    printf "$(printf '\\x%02x' $((length >> 24 & 255)) $((length >> 16 & 255)) $((length >> 8 & 255)) $((length & 255)))"
    printf "$events"
  } >"$tune"
}
WriteTune

use_saver_settings $'[Settings]\nPlay=True\nMusic%20File='"$tune"$'\n'

# Runs COMMAND... with SOUNDFONT as FluidSynth's default SoundFont; the pid stays the
# program's (unshare and the shell exec it).
StartWithSoundFont() {
  local soundfont=$1
  shift
  if [ "$soundfont" = "$default_sf2" ]; then
    start "$@"
  elif [ "$(id -u)" = 0 ]; then
    start unshare -m sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$soundfont" "$default_sf2" "$@"
  else
    start unshare -rm sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$soundfont" "$default_sf2" "$@"
  fi
}

printf '%-16s %7s | %-26s | %-26s | %-22s\n' "" "" "vortamis /s, tune playing" "vortamis /s, after the tune" \
  "fluidsynth CLI, playing"
printf '%-16s %7s | %7s %8s %9s | %7s %8s %9s | %7s %8s %5s\n' SoundFont "size MB" "RSS MB" threads "CPU %" \
  "RSS MB" threads "CPU %" "RSS MB" "CPU %" ratio
for soundfont in $(readlink -f "$sf2_dir"/*.sf2 | sort -u); do
  StartWithSoundFont "$soundfont" "$VORTAMIS" /s
  saver=$last_pid
  wait_until 20 window_exists "Screen Saver Main Form" || fail "no saver window"
  sleep 2
  rss_playing=$(rss_mb "$saver") threads_playing=$(threads "$saver")
  cpu_playing=$(cpu_percent "$saver" "$window_s")
  sleep $((tune_s + 12 - window_s))  # the tune, its last release and the player's wait are over
  rss_after=$(rss_mb "$saver") threads_after=$(threads "$saver")
  cpu_after=$(cpu_percent "$saver" "$window_s")
  kill "$saver"
  wait "$saver" 2>/dev/null || true

  cli_rss="-" cli_cpu="-" ratio="-"
  if command -v fluidsynth >/dev/null; then
    # Its own defaults, the audio driver included: the program takes the same one first.
    start fluidsynth -ni -q "$soundfont" "$tune"
    cli=$last_pid
    sleep 2
    cli_rss=$(rss_mb "$cli")
    cli_cpu=$(cpu_percent "$cli" "$window_s")
    ratio=$(awk -v a="$cpu_playing" -v b="$cli_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    kill "$cli"
    wait "$cli" 2>/dev/null || true
  fi
  size_mb=$(( $(stat -c %s "$soundfont") / 1000000 ))
  printf '%-16s %7s | %7s %8s %9s | %7s %8s %9s | %7s %8s %5s\n' "$(basename "$soundfont")" "$size_mb" \
    "$rss_playing" "$threads_playing" "$cpu_playing" "$rss_after" "$threads_after" "$cpu_after" \
    "$cli_rss" "$cli_cpu" "$ratio"
done
