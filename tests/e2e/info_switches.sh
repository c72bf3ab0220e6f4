#!/usr/bin/env bash
# --help and --version, alone and spelled exactly, answer on standard output with status 0
# before anything would open a window: they do so with no X display at all. Every other
# spelling keeps its meaning as a screen-saver switch and so needs the display.
# Usage: info_switches.sh VORTAMIS VERSION
set -euo pipefail
VORTAMIS=$(readlink -f "$1") VERSION=$2
work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program without a display; its status in $status, its output in the work folder.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XSCREENSAVER_WINDOW timeout 20 "$VORTAMIS" "$@" \
    >"$work_dir/out" 2>"$work_dir/err" || status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with $status: $(cat "$work_dir/err")"
[ ! -s "$work_dir/err" ] || fail "--help wrote to standard error: $(cat "$work_dir/err")"
[ "$(head -n1 "$work_dir/out")" = 'Usage: vortamis [SWITCH]' ] ||
  fail "--help begins: $(head -n1 "$work_dir/out")"
for word in /s /c '/p ID' /a -root '-window-id ID' -music -no-music '-music-file FILE' \
    --add-to-xscreensaver --version \
    'vortamis/Vortamis Screen Saver.conf' vortamis/password; do
  grep -qF -- "$word" "$work_dir/out" || fail "--help does not mention $word"
done

run --version
[ "$status" -eq 0 ] || fail "--version ended with $status: $(cat "$work_dir/err")"
[ "$(cat "$work_dir/out")" = "vortamis $VERSION" ] || fail "--version said: $(cat "$work_dir/out")"
[ ! -s "$work_dir/err" ] || fail "--version wrote to standard error"

# Near misses are switches as before: the full-screen saver (or hack mode), which needs X.
for words in -h -help -V -version --HELP --Version '--help /s' '/s --help' '--version --help'; do
  read -ra arguments <<<"$words"
  run "${arguments[@]}"
  [ "$status" -eq 1 ] || fail "\"$words\" ended with $status, not as a switch without X"
  grep -q '^vortamis: no X display could be opened' "$work_dir/err" ||
    fail "\"$words\" said: $(cat "$work_dir/err")"
  [ ! -s "$work_dir/out" ] || fail "\"$words\" wrote to standard output: $(cat "$work_dir/out")"
done
echo "PASS"
