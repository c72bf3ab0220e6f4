#!/bin/bash
# The monitor covers on a desktop of two monitors, against real windows under Wine.
# Run on an X display of 1280 x 480 started with -noreset. Usage: monitor_covers.sh PREFIX TESTS_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
UseTwoMonitors
VORTAMIS_TWO_MONITORS=1 RunGtests "$2" 'MonitorCovers*:AreasToCover*'
