# Sourced by the Wayland tests: a private headless compositor (sway or weston) and helpers
# that poll with bounded timeouts. sway refuses to run as root, so as root (as on CI) the
# compositor and every client run as the unprivileged user "nobody", in a runtime folder
# of their own. Everything started here is stopped when the test exits.
set -euo pipefail

started_pids=()
work_dir="$(mktemp -d)"
chmod 755 "$work_dir"
runtime_dir="$work_dir/runtime"
mkdir -m 700 "$runtime_dir" "$work_dir/home"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$runtime_dir" "$work_dir/home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi
export WAYLAND_DISPLAY=wayland-test

stop_all() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work_dir"
}
trap stop_all EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work_dir"/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# A program for the session's user to run: as root, a copy in the work folder, since the
# build folder may lie where that user cannot reach (under /root, say).
user_program() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1"
    return
  fi
  mkdir -p "$work_dir/bin"
  cp "$1" "$work_dir/bin/"
  echo "$work_dir/bin/$(basename "$1")"
}

# Runs a command as the session's user, in a clean environment of the session.
session_env=()
user_env() {
  user_command=("${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work_dir/home"
                XDG_RUNTIME_DIR="$runtime_dir" XDG_CONFIG_HOME="$work_dir/home/.config"
                WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "${session_env[@]}")
}
run_user() {
  user_env
  "${user_command[@]}" "$@"
}

# Starts a command as the session's user in the background; its pid (the command's own,
# so that it can be stopped) in $last_pid, its output in $work_dir/NAME.log.
start_user() {
  local name=$1
  shift
  user_env
  "${user_command[@]}" "$@" >"$work_dir/$name.log" 2>&1 &
  last_pid=$!
  started_pids+=("$last_pid")
}

# Waits until `command...` succeeds, up to `seconds`.
wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

socket_ready() { [ -S "$runtime_dir/$WAYLAND_DISPLAY" ]; }

# Headless sway with two outputs of 1280 x 720 side by side; lines of its configuration
# may be added in $sway_extra_config.
sway_extra_config=""
start_sway() {
  # A desktop of one colour, so that a screen left uncovered does not pass for black.
  cat >"$work_dir/sway.config" <<CONFIG
output * bg #336699 solid_color
output HEADLESS-1 resolution 1280x720 position 0 0
output HEADLESS-2 resolution 1280x720 position 1280 0
$sway_extra_config
CONFIG
  chmod 644 "$work_dir/sway.config"
  session_env=(WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
               WLR_HEADLESS_OUTPUTS=2)
  # sway takes the first free socket name itself: the test's name is linked to it.
  start_user sway sway -c "$work_dir/sway.config"
  wait_until 20 sway_socket || fail "sway did not start"
  session_env=()
  ln -s "$(sway_socket)" "$runtime_dir/$WAYLAND_DISPLAY"
  sway_ipc=$(find "$runtime_dir" -name 'sway-ipc.*.sock' -print -quit)
}
sway_socket() {
  local socket
  socket=$(find "$runtime_dir" -maxdepth 1 -name 'wayland-[0-9]*' -type s -print -quit)
  [ -n "$socket" ] && basename "$socket"
}
swaymsg_user() { run_user swaymsg -s "$sway_ipc" "$@"; }

# A screenshot of one output (HEADLESS-1, ...) as PPM, in the work folder.
shot() {
  run_user grim -o "$1" -t ppm - >"$work_dir/$2"
}
# True when the picture has no pixel other than black.
all_black() {
  [ "$(convert "$work_dir/$1" -format '%[max]' info:)" = 0 ]
}

# Headless weston with one output of 1280 x 720: no layer shell, no session lock.
start_weston() {
  start_user weston weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
    --width=1280 --height=720 --idle-time=0
  wait_until 20 socket_ready || fail "weston did not start"
}

# Sets the saver's password file as the one a set password leaves (its content does not
# matter: a file that is not a well-formed hash counts as set).
set_password_file() {
  mkdir -p "$work_dir/home/.config/vortamis"
  printf 'not a hash\n' >"$work_dir/home/.config/vortamis/password"
  [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work_dir/home/.config"
}
