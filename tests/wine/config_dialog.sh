#!/bin/bash
# The configuration dialog's windows under Wine: their texts against their boxes, their
# pixels, the file chooser, where the program opens it. Run on an X display
# (tests/e2e/on_xvfb.sh). With DPI (120, 144: the screen's text scaled by 125 % or 150 %),
# only the texts against their boxes, as Windows places the dialog at that scale.
# Usage: config_dialog.sh PREFIX TESTS_EXE SCR [DPI]
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
UseVirtualDesktop off
dpi=${4:-96}
Reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
wineserver -w
filter='ConfigDialog*'
[ "$dpi" = 96 ] || filter='ConfigDialogTest.*Text*'
VORTAMIS_SCR=$(winepath -w "$3") VORTAMIS_EXPECTED_DPI=$dpi RunGtests "$2" "$filter"
