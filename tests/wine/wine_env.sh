# Shared by the Wine test scripts: a prefix of their own, and bounded waits.
# Sourced; expects `set -eu`.

# Makes DIR this script's Wine prefix, initialised on its first use, and stops its
# wineserver (with every process in it) when the script ends. A 32-bit Windows, or with
# win64 as second argument a 64-bit one, where 32-bit programs run as on 64-bit Windows.
UsePrefix() {
  export WINEPREFIX=$1
  export WINEARCH=${2:-win32}
  export WINEDEBUG=-all
  # No mono or gecko install dialog, and no network.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/.vortamis-initialised" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.vortamis-initialised"
  fi
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
}

Reg() { wine reg "$@" >/dev/null 2>&1; }

# Runs every program of the prefix in one 1024 x 768 virtual desktop, where display modes
# can be set; without it they are top-level X windows and the mode cannot change.
UseVirtualDesktop() {
  if [ "$1" = on ]; then
    Reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
    Reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
  else
    Reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f || true
  fi
  # DirectDraw through GDI: no OpenGL needed on the test display.
  Reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f
  wineserver -w
}

# Polls COMMAND every 0.2 s, at most TRIES times; fails when it never succeeded.
WaitFor() {
  local tries=$1
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Splits the X screen (1280 x 480, started with -noreset so the split outlasts the client that
# made it) into two RandR monitors side by side, which Wine sees through Xinerama once its own
# RandR use is off. No virtual desktop: it would be one monitor again. The display mode is
# then the primary monitor's own 640 x 480, the only one Wine offers there.
UseTwoMonitors() {
  xrandr --setmonitor vortamis-left 640/169x480/127+0+0 screen >/dev/null
  xrandr --setmonitor vortamis-right 640/169x480/127+640+0 none >/dev/null
  [ "$(xdpyinfo -ext XINERAMA | grep -c '^  head #')" = 2 ] || Fail "the X screen did not split"
  UseVirtualDesktop off
  Reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f
  wineserver -w
}

# Runs the tests of TESTS_EXE that FILTER selects; fails unless some ran and every one
# passed, none skipped (a skipped test would pass without having looked at anything).
RunGtests() {
  local output ran
  output=$(wine "$1" --gtest_filter="$2" 2>&1) || Fail "$output"
  echo "$output"
  grep -q '^\[  SKIPPED \]' <<<"$output" && Fail "a test was skipped"
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' <<<"$output")
  [ -n "$ran" ] && [ "$ran" -gt 0 ] || Fail "no test ran"
  grep -q "^\[  PASSED  \] $ran tests\?\." <<<"$output" || Fail "not every test passed"
  echo PASS
}
