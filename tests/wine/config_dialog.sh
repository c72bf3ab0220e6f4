#!/bin/bash
# The configuration dialog's windows under Wine: their texts against their boxes, the file
# chooser. Run on an X display (xvfb-run -a). Usage: config_dialog.sh PREFIX TESTS_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
UseVirtualDesktop off
RunGtests "$2" 'ConfigDialog*'
