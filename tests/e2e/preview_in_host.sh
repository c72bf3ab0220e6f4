#!/usr/bin/env bash
# "vortamis /p ID" inside a window of another program, played by preview_host, and every
# way the preview ends.
# Usage: preview_in_host.sh CASE VORTAMIS PREVIEW_HOST STILL_PICTURE
CASE=$1 VORTAMIS=$2 PREVIEW_HOST=$3 STILL_PICTURE=$4
source "$(dirname "$0")/xsession.sh"
start_xvfb

# A host window of the given client size; its id in $host.
start_host() {
  start "$PREVIEW_HOST" create "$1" "$2"
  host_log="$work_dir/program.$((${#started_pids[@]} - 1)).log"
  wait_until 10 test -s "$host_log" || fail "no host window"
  host=$(head -n1 "$host_log")
}

start_preview() {
  start "$VORTAMIS" "$@"
  preview=$last_pid
}

picture_window() { "$PREVIEW_HOST" child "$host"; }

host_shows_picture() { "$PREVIEW_HOST" shows "$host" "$STILL_PICTURE"; }

expect_picture_in_host() {
  wait_until 10 picture_window || fail "no picture window in the host"
  wait_until 10 host_shows_picture || { host_shows_picture || true; fail "the host does not show the picture"; }
  process_ended "$preview" && fail "the preview ended"
  return 0
}

case $CASE in
  small_host)  # the picture's leftmost 152 columns over two black rows
    start_host 152 112
    start_preview /p "$host"
    expect_picture_in_host
    ;;
  large_host)  # top-left, unscaled, black elsewhere
    start_host 300 200
    start_preview /p "$host"
    expect_picture_in_host
    ;;
  capital_switch)
    start_host 200 150
    start_preview /P "$host"
    expect_picture_in_host
    ;;
  close_request)  # WM_DELETE_WINDOW to the picture's window is its WM_CLOSE
    start_host 200 150
    start_preview /p "$host"
    expect_picture_in_host
    "$PREVIEW_HOST" close "$(picture_window)" || fail "close request not sent"
    expect_clean_end "$preview" "after the close request"
    xwininfo -id "$host" >/dev/null 2>&1 || fail "the host was closed too"
    picture_window >/dev/null && fail "the picture stayed in the host"
    ;;
  host_destroyed)
    start_host 200 150
    start_preview /p "$host"
    expect_picture_in_host
    "$PREVIEW_HOST" destroy "$host"
    expect_clean_end "$preview" "after the host was destroyed"
    ;;
  sigterm)
    start_host 200 150
    start_preview /p "$host"
    expect_picture_in_host
    kill -TERM "$preview"
    expect_clean_end "$preview" "after SIGTERM"
    ;;
  no_window)  # 0, and an id that names no window
    xwininfo -id 12345 >/dev/null 2>&1 && fail "window 12345 exists on this display"
    for handle in 0 12345; do
      start_preview /p "$handle"
      expect_clean_end "$preview" "/p $handle"
    done
    ;;
  colon_switch)  # a colon starts no number: the handle is 0, not the host's
    start_host 200 150
    start_preview "/p:$host"
    expect_clean_end "$preview" "/p:ID"
    picture_window >/dev/null && fail "the picture went into the host"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
echo "PASS"
