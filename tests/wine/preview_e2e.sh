#!/bin/bash
# vortamis.scr's preview under Wine, inside a host window of ours (preview_host_win.exe),
# on the X display it is started with (tests/e2e/on_xvfb.sh).
# Usage: preview_e2e.sh CASE PREFIX SCR HOST_EXE
#   (CASE: close, host_destroyed, host_exits, no_window)
set -eu
source "$(dirname "$0")/wine_env.sh"
case_name=$1
scr=$3
host_exe=$4
UsePrefix "$2"
UseVirtualDesktop off
result=0
timeout 60 wine "$host_exe" "$(winepath -w "$scr")" "$case_name" || result=$?
[ "$result" -eq 0 ] || Fail "the host program reports a failure ($result)"
echo PASS
