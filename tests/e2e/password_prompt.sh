#!/usr/bin/env bash
# "vortamis /a" stores a password; then a click on the saver opens the prompt, a wrong
# password keeps the saver running and the right one ends it.
# Usage: password_prompt.sh VORTAMIS SCREEN_SHOWS_PICTURE WEB_CANVAS
VORTAMIS=$1 SCREEN_SHOWS_PICTURE=$2 WEB_CANVAS=$3
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/saver_input.sh"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"
password="web-of-$$"
password_file="$XDG_CONFIG_HOME/vortamis/password"

set_password "$password"
[ -f "$password_file" ] || fail "no password was stored"
[ "$(stat -c %a "$password_file")" = 600 ] || fail "the password file is not private"
! grep -qF "$password" "$password_file" || fail "the password is stored in the clear"

start_saver
xdotool click 1
wait_until 10 prompt_shown || fail "a click did not open the prompt"
xdotool type --delay 30 "not-$password"
xdotool key Return
wait_until 10 prompt_gone ||
  fail "the prompt stayed open after a wrong password"
! saver_ended || fail "a wrong password ended the saver"

xdotool click 1
wait_until 10 prompt_shown || fail "the second click did not open the prompt"
xdotool type --delay 30 "$password"
xdotool key Return
wait_until 10 saver_ended || fail "the right password did not end the saver"
ends_with_status_0
echo "PASS"
