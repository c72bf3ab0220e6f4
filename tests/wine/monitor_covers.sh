#!/bin/bash
# The monitor covers on a desktop of two monitors, against real windows under Wine.
# Run on an X display of 1280 x 480 started with -noreset. Usage: monitor_covers.sh PREFIX TESTS_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
UseTwoMonitors
output=$(VORTAMIS_TWO_MONITORS=1 wine "$2" --gtest_filter='MonitorCovers*:AreasToCover*' 2>&1) ||
  Fail "$output"
echo "$output"
# A skipped test would pass without having looked at a cover.
grep -q '^\[  SKIPPED \]' <<<"$output" && Fail "a test was skipped"
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' <<<"$output")
[ -n "$ran" ] && [ "$ran" -gt 0 ] || Fail "no test ran"
grep -q "^\[  PASSED  \] $ran tests\?\." <<<"$output" || Fail "not every test passed"
echo PASS
