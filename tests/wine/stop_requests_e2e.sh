#!/bin/bash
# vortamis.scr under Wine ends on a move of 21 on the sums, a character key or a click, and
# not on a move along equal sums or a lone Shift; a WM_QUIT that another program posts ends
# no run, with or without the password in force, and a key still does. Run on the X display
# it is started with.
# Usage: stop_requests_e2e.sh PREFIX SCR POST_QUIT_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
scr=$2
post_quit=$3
UsePrefix "$1"
UseVirtualDesktop on
# The platform family without the system's own guard, where the saver asks for the password
# itself; both undone first, in case an earlier run stopped before undoing them.
Protect() {
  if [ "$1" = on ]; then
    Reg add 'HKCU\Software\Wine' /v Version /d win98 /f
    Reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /d 1 /f
  else
    Reg delete 'HKCU\Software\Wine' /v Version /f || true
    Reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f || true
  fi
  wineserver -w
}
Protect off

DesktopArea() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop":' | head -1 |
    awk '{print $(NF-1) $NF}' | sed 's/^\([0-9]*x[0-9]*\)[+-][0-9]*[+-][0-9]*/\1/'
}
Running() { [ "$(DesktopArea)" = 640x480+0+0 ]; }
Ended() { ! kill -0 "$saver" 2>/dev/null; }

# The desktop lies at the screen's origin and takes the 640 x 480 mode, so screen pixels
# are the picture's pixels.
Move() {
  xdotool mousemove "$1" "$2"
  # Windows keeps only the newest mouse move in the queue: each one is taken before the next.
  sleep 0.3
}

# Starts /s, then moves to the picture's centre: wherever the first move the window got
# was, a move to the centre records the centre, which every later move is measured from.
StartSaver() {
  xdotool mousemove 100 100
  WINEDEBUG=${saver_debug:--all} wine "$scr" /s 2>"$WINEPREFIX/saver.log" &
  saver=$!
  WaitFor 300 Running || Fail "the saver did not take the display"
  sleep 1  # the loading texts and the web come before the first frame takes input
  Move 320 240
}

StaysRunning() {
  sleep 1
  Ended && Fail "$1 ended the saver"
  return 0
}

EndsWithStatus0() {
  WaitFor 150 Ended || Fail "$1 did not end the saver"
  local status=0
  wait "$saver" || status=$?
  [ "$status" = 0 ] || Fail "the saver ended with $status"
}

StartSaver
Move 330 240
Move 320 240
Move 340 240
StaysRunning "a move of 20 on the sums"
Move 341 240
EndsWithStatus0 "a move of 21 on the sums"

StartSaver
for point in "120 440" "520 40" "81 479" "560 0" "320 240"; do
  # shellcheck disable=SC2086
  Move $point
done
StaysRunning "a long move along equal sums"
xdotool key shift
StaysRunning "Shift alone"
xdotool key a
EndsWithStatus0 "a character key"

StartSaver
xdotool click 1
EndsWithStatus0 "a click"

# A quit held for the end of the run: input still comes, and the run goes on until it stops.
PostQuit() {
  wine "$post_quit" "Screen Saver Main Form" || Fail "WM_QUIT could not be posted"
}
StartSaver
PostQuit
StaysRunning "a posted WM_QUIT"
xdotool key a
EndsWithStatus0 "a character key after WM_QUIT"

# The relay log shows the run set the screen-saver-running flag (0x61): it was protected.
Protect on
Reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d 'user32.SystemParametersInfoW' /f
saver_debug=+relay StartSaver
grep -q 'SystemParametersInfoW(00000061,00000001' "$WINEPREFIX/saver.log" ||
  Fail "the run under the password did not set the screen-saver-running flag"
PostQuit
StaysRunning "a posted WM_QUIT under the password"
xdotool key a
EndsWithStatus0 "a character key after WM_QUIT under the password"
Protect off
echo "PASS"
