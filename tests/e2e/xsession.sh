# Sourced by the end-to-end tests: a private Xvfb screen of 1920 x 1080 and helpers that
# poll with bounded timeouts. Everything started here is stopped when the test exits.
set -euo pipefail

started_pids=()
xvfb_pid=""
work_dir="$(mktemp -d)"

stop_all() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work_dir"
}
trap stop_all EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb picks a free display number itself and writes it to the descriptor. Arguments, if
# any, replace the one screen of 1920 x 1080 (e.g. "-screen 0 ... -screen 1 ..."). Without
# -noreset the server resets whenever its last client goes, and drops a client connecting
# just then.
start_xvfb() {
  local screens=("$@")
  [ ${#screens[@]} -gt 0 ] || screens=(-screen 0 1920x1080x24)
  exec 3>"$work_dir/display"
  Xvfb -displayfd 3 -noreset "${screens[@]}" -nolisten tcp >"$work_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$work_dir/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work_dir/display")"
  export XDG_RUNTIME_DIR="$work_dir"
}

# Starts a program in the background and records its pid in $last_pid.
start() {
  "$@" >"$work_dir/program.${#started_pids[@]}.log" 2>&1 &
  last_pid=$!
  started_pids+=("$last_pid")
}

# Waits until `command...` succeeds, up to `seconds`.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# True once the process has exited (a zombie not yet waited for counts as ended).
process_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
  [[ -z $state || $state == Z* ]]
}

# The process ends within a few seconds, with exit code 0; `what` says after what.
expect_clean_end() {
  local pid=$1 what=$2 code=0
  wait_until 10 process_ended "$pid" || fail "still running $what"
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "ended with $code $what"
}

# True while a top-level window bears exactly this caption.
window_exists() {
  xwininfo -root -children | grep -Fq "\"$1\":"
}

# The whole screen, or only SCREENSHOT_AREA (WxH+X+Y) of it when that is set.
screenshot() {
  import -window root ${SCREENSHOT_AREA:+-crop "$SCREENSHOT_AREA"} -depth 8 "ppm:$1"
}

# The web as the core draws it; the spider's swing and the clock change their areas.
web_areas_ignored=(210,195,180,260 55,445,585,35)

screen_shows_web() {
  screenshot "$work_dir/screen.ppm" &&
    "$SCREEN_SHOWS_PICTURE" "$work_dir/screen.ppm" "$WEB_CANVAS" "${web_areas_ignored[@]}"
}
