#!/bin/bash
# vortamis.scr /c under Wine, on the X display it is started with (tests/e2e/on_xvfb.sh): the dialog
# shows, the link labels turn blue under the pointer and stay so when it moves straight onto
# another control, a click on the tick box and its access key write "Play" into the
# registry, and the close button's access key ends the program. Usage: config_e2e.sh PREFIX SCR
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

# The dialog's window, looked up again until its size can be read: a window found a moment
# earlier can be gone again while Wine sets the dialog up.
Measured() {
  window=$(DialogWindow)
  [ -n "$window" ] && geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) &&
    [[ $geometry == *WIDTH=* ]]
}

WaitFor 150 HasDialog || Fail "the dialog did not show"
WaitFor 50 PlayIs True || Fail "loading did not write Play=True"
WaitFor 50 Measured || Fail "the dialog's window could not be measured"
import -window root "$WINEPREFIX/config.png" 2>/dev/null || true

# The client area of 172 x 252 pixels sits inside the frame, the caption above it.
eval "$geometry"
frame=$(((WIDTH - 172) / 2))
caption=$((HEIGHT - 252 - frame))
Point() { echo $((X + frame + $1)) $((Y + caption + $2)); }

# Pixels of pure blue and of black in a label's box (client pixels LEFT TOP WIDTH).
Inks() {
  import -window root -crop "$3x17+$((X + frame + $1))+$((Y + caption + $2))" -depth 8 txt:- 2>/dev/null |
    awk '/#0000FF/ {blue++} /#000000/ {black++} END {print blue + 0, black + 0}'
}
IsBlue() { read -r blue black < <(Inks "$@"); [ "$blue" -gt 10 ] && [ "$black" = 0 ]; }
IsBlack() { read -r blue black < <(Inks "$@"); [ "$black" -gt 10 ] && [ "$blue" = 0 ]; }
label1=(56 200 81)
label3=(56 184 97)

# The bare client area right of the tick box, then the e-mail link.
xdotool mousemove $(Point 155 138)
WaitFor 50 IsBlack "${label1[@]}" || Fail "the bare client area left Label1 coloured"
xdotool mousemove $(Point 60 208)
WaitFor 50 IsBlue "${label1[@]}" || Fail "Label1 did not turn blue under the pointer"
# Straight onto the picture, then onto the tick box: the click's write comes after both
# moves, and Label1 is still blue.
xdotool mousemove $(Point 80 60)
xdotool mousemove $(Point 20 136) click 1
WaitFor 50 PlayIs False || Fail "a click on the box did not write Play=False"
IsBlue "${label1[@]}" || Fail "moving onto the picture or the tick box turned Label1 black"
xdotool mousemove $(Point 60 190)
WaitFor 50 IsBlue "${label3[@]}" || Fail "Label3 did not turn blue under the pointer"
WaitFor 50 IsBlack "${label1[@]}" || Fail "Label3 under the pointer left Label1 blue"

xdotool windowfocus "$window" key alt+p
WaitFor 50 PlayIs True || Fail "Alt+P did not write Play=True"

xdotool windowfocus "$window" key alt+c
WaitFor 100 Ended || Fail "Alt+C did not end the program"
echo "config dialog: shown, links coloured by the pointer, Play written by click and key, closed"
