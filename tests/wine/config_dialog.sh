#!/bin/bash
# The configuration dialog's windows under Wine: their texts against their boxes, their
# pixels, the file chooser, where the program opens it. Run on an X display
# (tests/e2e/on_xvfb.sh).
# Usage: config_dialog.sh PREFIX TESTS_EXE SCR
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
UseVirtualDesktop off
VORTAMIS_SCR=$(winepath -w "$3") RunGtests "$2" 'ConfigDialog*'
