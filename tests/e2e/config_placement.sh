#!/usr/bin/env bash
# The configuration dialog asks for no position: the window manager places it as any new
# window, so its size hints carry no user or program specified location.
# Usage: config_placement.sh VORTAMIS
VORTAMIS=$1
source "$(dirname "$0")/xsession.sh"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"

start "$VORTAMIS" /c
wait_until 20 window_exists "Configuration" || fail "no dialog"
dialog=$(xdotool search --name '^Configuration$' | head -n1)
hints=$(xprop -id "$dialog" WM_NORMAL_HINTS)
echo "$hints"
grep -q "program specified size" <<<"$hints" || grep -q "user specified size" <<<"$hints" ||
  fail "no size hints read"
! grep -qi "specified location" <<<"$hints" || fail "the dialog asks for a position"
echo "PASS"
