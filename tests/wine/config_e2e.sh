#!/bin/bash
# vortamis.scr /c under Wine, on the X display it is started with (xvfb-run -a): the dialog
# shows, a click on the tick box and its access key write "Play" into the registry, and the
# close button's access key ends the program. Usage: config_e2e.sh PREFIX SCR
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
scr=$2
key='HKCU\Software\Vortamis Screen Saver\Settings'
Reg delete "$key" /f || true
UseVirtualDesktop off

wine "$scr" /c >/dev/null 2>&1 &
program=$!

DialogWindow() { xdotool search --name '^Configuration$' 2>/dev/null | head -1; }
Play() { wine reg query "$key" /v Play 2>/dev/null | tr -d '\r' | awk '$1 == "Play" {print $3}'; }
PlayIs() { [ "$(Play)" = "$1" ]; }
Ended() { ! kill -0 "$program" 2>/dev/null; }
HasDialog() { [ -n "$(DialogWindow)" ]; }

WaitFor 150 HasDialog || Fail "the dialog did not show"
window=$(DialogWindow)
WaitFor 50 PlayIs True || Fail "loading did not write Play=True"
import -window root "$WINEPREFIX/config.png" 2>/dev/null || true

# The client area of 172 x 252 pixels sits inside the frame, the caption above it.
eval "$(xdotool getwindowgeometry --shell "$window")"
frame=$(((WIDTH - 172) / 2))
caption=$((HEIGHT - 252 - frame))
xdotool mousemove $((X + frame + 20)) $((Y + caption + 136)) click 1
WaitFor 50 PlayIs False || Fail "a click on the box did not write Play=False"

xdotool windowfocus "$window" key alt+p
WaitFor 50 PlayIs True || Fail "Alt+P did not write Play=True"

xdotool windowfocus "$window" key alt+c
WaitFor 100 Ended || Fail "Alt+C did not end the program"
echo "config dialog: shown, Play written by click and key, closed"
