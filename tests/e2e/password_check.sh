#!/usr/bin/env bash
# The password check of the protected run, on Xvfb:
#   memory_cap  the saver's address space is capped below what Argon2id needs: the right
#               password is neither taken nor counted wrong, the prompt stays open without a
#               wait, and once the cap is lifted the right password ends the run
# Usage: password_check.sh CASE VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
CASE=$1 VORTAMIS=$2 SCREEN_SHOWS_PICTURE=$3 WEB_CANVAS=$4
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
case $CASE in
  monitor_*|monitors_*)
    start_xvfb -screen 0 3840x1080x24
    xrandr --setmonitor FIRST 1920/508x1080/286+0+0 screen >/dev/null
    xrandr --setmonitor SECOND 1920/508x1080/286+1920+0 none >/dev/null
    # The picture and the prompt are on the first monitor.
    export SCREENSHOT_AREA=1920x1080+0+0
    ;;
  *) start_xvfb ;;
esac
export XDG_CONFIG_HOME="$work_dir/config"
password="web-of-$$"

# Caps the saver's address space a little above what it uses, as `prlimit --as` at its
# start would once it had settled.
cap_memory() {
  local pages
  pages=$(cut -d' ' -f1 "/proc/$saver/statm")
  prlimit --pid "$saver" --as=$(( pages * $(getconf PAGESIZE) + 32 * 1024 * 1024 )):
}

type_password() {
  xdotool type --delay 30 "$password"
  xdotool key Return
}

case $CASE in
  memory_cap)
    set_password "$password"
    start_saver
    cap_memory
    xdotool key a
    wait_until 10 prompt_shown || fail "a key did not open the prompt"
    for try in 1 2; do
      type_password
      # A wrong password would close the prompt after its wait of 1 s, then 2 s.
      sleep 3
      ! saver_ended || fail "the saver ended on a password it could not check (try $try)"
      prompt_shown || fail "the prompt went after a check that could not run (try $try)"
    done
    prlimit --pid "$saver" --as=unlimited:
    type_password
    wait_until 10 saver_ended || fail "the right password did not end the saver once memory was back"
    ends_with_status_0
    ;;
  monitor_resized)
    set_password "$password"
    start_saver
    xdotool key a
    wait_until 10 prompt_shown || fail "a key did not open the prompt"
    xrandr --delmonitor FIRST
    xrandr --setmonitor FIRST 1600/423x900/238+0+0 screen >/dev/null
    # Once the saver has seen the change and made its covers anew.
    sleep 1.5
    wait_until 10 prompt_shown || fail "the prompt went for good after the monitor changed"
    type_password
    wait_until 10 saver_ended || fail "the right password did not end the saver after the monitor changed"
    ends_with_status_0
    ;;
  monitors_overlap)
    set_password "$password"
    start_saver
    xrandr --setmonitor THIRD 960/254x540/143+1920+540 none >/dev/null
    sleep 1
    xdotool key a
    wait_until 10 prompt_shown || fail "no prompt opens once monitors overlap"
    type_password
    wait_until 10 saver_ended || fail "the right password did not end the saver with monitors overlapping"
    ends_with_status_0
    ;;
  *) fail "unknown case $CASE" ;;
esac
echo "PASS"
