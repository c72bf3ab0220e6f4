#!/bin/bash
# vortamis.scr end to end under Wine, on the X display it is started with (tests/e2e/on_xvfb.sh).
# Usage: saver_e2e.sh CASE PREFIX SCR GOLDEN_CANVAS_PPM [SCENE_PROBE]
#   web         /s shows its loading texts, then the web; a second /s meanwhile ends at once
#   no_caption  /x runs the saver without taking the running caption; a click ends it and
#               the desktop gets its own mode back
#   directx_missing  without ddraw.dll the box says so; after it the run ends, mode untouched
#   no_desktop  without a virtual desktop the mode cannot be set: the run ends silently
#   music       /s with music on and a tune beside the program: the set-up ends, the web shows
#   scene       /s shows the spider swinging with its cross and thread, and a changing clock
#               (read by SCENE_PROBE, the fifth argument)
#   other_monitors  on two monitors (an X screen of 1280 x 480 x 16 with a white root, started
#               with -noreset) the web shows on the first and the second is covered black;
#               a key ends the run
set -eu
source "$(dirname "$0")/wine_env.sh"
case_name=$1
scr=$3
golden=$4
probe=${5:-}
UsePrefix "$2"
work=$WINEPREFIX/run-$case_name
rm -rf "$work"
mkdir -p "$work"

running_caption="Screen Saver Main Form"
start_caption="ScreenSaver Main Form"

# Relay tracing of these calls shows what the program drew and asked, in order.
Reg add 'HKCU\Software\Wine\Debug' /v RelayInclude \
  /d 'gdi32.TextOutW;user32.CreateWindowExW;user32.MessageBoxW' /f

# The parts of the canvas that every frame redraws over the web: the thread, the spider's
# swing and the clock's row.
mask=(-fill black -draw 'rectangle 285,200 315,400' -draw 'rectangle 215,350 385,450'
  -draw 'rectangle 55,450 639,479')
convert "$golden" "${mask[@]}" "$work/golden.png"

Windows() { xwininfo -root -tree 2>/dev/null; }
WindowCount() { Windows | grep -cF "\"$1\":" || true; }
HasWindow() { [ "$(WindowCount "$1")" -gt 0 ]; }

# The virtual desktop's area on the X screen, as WxH+X+Y; it takes the display mode's size.
DesktopArea() {
  local line
  line=$(Windows | grep -F '"Default - Wine desktop":' | head -1) || return 1
  local fields=($line)
  local size=${fields[-2]%%[+-]*}
  echo "$size${fields[-1]}"
}

# The 640 x 480 picture shown in AREA of the screen equals the golden canvas outside the
# redrawn parts, within the rounding of 16-bit colour.
WebShownIn() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "$1" +repage "${mask[@]}" "$work/shown.png"
  local differing
  differing=$(compare -metric AE -fuzz 3% "$work/shown.png" "$work/golden.png" null: 2>&1) || true
  [ "${differing%% *}" = 0 ]
}

# The same in the virtual desktop, which takes the display mode's size.
WebShown() {
  local area
  area=$(DesktopArea) || return 1
  [ "${area%%+*}" = 640x480 ] || return 1
  WebShownIn "$area"
}

Ended() { ! kill -0 "$1" 2>/dev/null; }
# The run in $saver ends soon after `what` happened, with status 0.
EndsCleanly() {
  WaitFor 150 Ended "$saver" || Fail "$1 did not end the run"
  local status=0
  wait "$saver" || status=$?
  [ "$status" = 0 ] || Fail "the run ended with $status"
}
DesktopIs() { [ "$(DesktopArea)" = "$1" ]; }

# TextOutW calls of a relay log as "x y text", coordinates in hex.
TextsDrawn() {
  sed -n 's/.*Call gdi32\.TextOutW([0-9a-f]*,\([0-9a-f]*\),\([0-9a-f]*\),[0-9a-f]* L"\([^"]*\)".*/\1 \2 \3/p' "$1"
}

case $case_name in
  web)
    UseVirtualDesktop on
    WINEDEBUG=+relay wine "$scr" /s 2>"$work/first.log" &
    first=$!
    WaitFor 300 HasWindow "$running_caption" || Fail "no window took the caption \"$running_caption\""
    WaitFor 150 WebShown || Fail "the web is not shown (see $work/shown.png)"
    expected_texts=$'00000000 00000000 Loading Screen Saver...\n00000000 00000014 DirectDraw Initialized...'
    [ "$(TextsDrawn "$work/first.log" | head -2)" = "$expected_texts" ] ||
      Fail "loading texts: $(TextsDrawn "$work/first.log" | head -2)"

    status=0
    timeout 120 wine "$scr" /s || status=$?
    [ "$status" = 0 ] || Fail "the second /s ended with $status"
    kill -0 "$first" || Fail "the first run ended"
    [ "$(WindowCount "$running_caption")" = 1 ] || Fail "not exactly one running window"
    HasWindow "$start_caption" && Fail "the second start left its window"
    WaitFor 50 WebShown || Fail "the first run no longer shows the web"
    ;;
  no_caption)
    UseVirtualDesktop on
    wine "$scr" /x 2>/dev/null &
    saver=$!
    WaitFor 300 HasWindow "$start_caption" || Fail "no saver window"
    WaitFor 150 WebShown || Fail "the web is not shown (see $work/shown.png)"
    HasWindow "$running_caption" && Fail "/x took the caption \"$running_caption\""

    xdotool mousemove 100 100 click 1
    EndsCleanly "a click"
    WaitFor 50 DesktopIs 1024x768+0+0 || Fail "the display mode was not returned: $(DesktopArea)"
    ;;
  directx_missing)
    UseVirtualDesktop on
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;ddraw=" wine "$scr" /s 2>/dev/null &
    saver=$!
    WaitFor 300 HasWindow "DirectX missing" || Fail "no \"DirectX missing\" box"
    DesktopIs 1024x768+0+0 || Fail "the display mode changed: $(DesktopArea)"
    xdotool key Return
    EndsCleanly "the box"
    ;;
  no_desktop)
    UseVirtualDesktop off
    status=0
    # A message box would hold the program until the timeout.
    WINEDEBUG=+relay timeout 120 wine "$scr" /s 2>"$work/run.log" || status=$?
    [ "$status" = 0 ] || Fail "the run ended with $status"
    grep -qF "L\"$start_caption\"" "$work/run.log" || Fail "the saver window was never made"
    grep -q 'Call user32\.MessageBoxW' "$work/run.log" && Fail "a message box was shown"
    [ -z "$(TextsDrawn "$work/run.log")" ] || Fail "drawing began although the mode was refused"
    Windows | grep -qF '("vortamis.scr"' && Fail "a window was left behind"
    ;;
  music)
    # Music on (no settings: "Play" defaults to on) with a tiny tune as the Rider.mid beside
    # the program, in a folder named outside ASCII. Whatever Wine's sound does, the set-up
    # ends and the run goes on.
    UseVirtualDesktop on
    program_dir="$work/Müsik"
    mkdir -p "$program_dir"
    cp "$scr" "$program_dir/vortamis.scr"
    printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\26\0\220\74\144\201\160\200\74\0\0\220\100\144\201\160\200\100\0\0\377\57\0' \
      >"$program_dir/Rider.mid"
    WINEDEBUG=+relay wine "$program_dir/vortamis.scr" /s 2>"$work/run.log" &
    saver=$!
    WaitFor 300 HasWindow "$running_caption" || Fail "no window took the caption \"$running_caption\""
    WaitFor 150 WebShown || Fail "the web is not shown (see $work/shown.png)"
    # The music's texts: the column's lines at y 40, 60 and 80.
    music_texts=$(TextsDrawn "$work/run.log" |
      awk '$1 == "00000000" && ($2 == "00000028" || $2 == "0000003c" || $2 == "00000050")')
    case $music_texts in
      "00000000 00000028 Initializing Sounds...") ;;  # no sound device
      $'00000000 00000028 Initializing Sounds...\n00000000 0000003c Loading Music File...\n00000000 00000050 '*'Rider.mid') ;;
      *) Fail "music texts: $music_texts" ;;
    esac
    WaitFor 50 WebShown || Fail "the run no longer shows the web"
    kill -0 "$saver" || Fail "the run ended"
    ;;
  scene)
    UseVirtualDesktop on
    wine "$scr" /s 2>/dev/null &
    saver=$!
    WaitFor 300 HasWindow "$running_caption" || Fail "no window took the caption \"$running_caption\""
    WaitFor 150 WebShown || Fail "the web is not shown (see $work/shown.png)"
    SCENE_PROBE=$probe
    fail() { Fail "$@"; }
    scene_shot() {
      import -window root "$work/screen.png" 2>/dev/null &&
        convert "$work/screen.png" -crop "$(DesktopArea)" +repage -depth 8 "ppm:$1"
    }
    source "$(dirname "$0")/../e2e/scene_checks.sh"
    check_scene_moves "$work/scene.ppm"
    kill -0 "$saver" || Fail "the run ended"
    ;;
  other_monitors)
    UseTwoMonitors
    wine "$scr" /s 2>/dev/null &
    saver=$!
    WaitFor 300 HasWindow "$running_caption" || Fail "no window took the caption \"$running_caption\""
    WaitFor 150 WebShownIn 640x480+0+0 || Fail "the web is not shown (see $work/shown.png)"
    Windows | grep -qF '("vortamis.scr" "vortamis.scr")  640x480+640+0' ||
      Fail "no window of the saver's over the second monitor"
    convert "$work/screen.png" -crop 640x480+640+0 +repage "$work/second.png"
    [ "$(convert "$work/second.png" -format '%[max]' info:)" = 0 ] ||
      Fail "the second monitor is not all black (see $work/second.png)"
    xdotool key a
    EndsCleanly "a key"
    ;;
  *)
    Fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
