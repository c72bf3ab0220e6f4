#!/bin/bash
# The Win32 OS functions against Wine's registry. Usage: registry_test.sh PREFIX TESTS_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
key='HKCU\Software\Vortamis Screen Saver Tests'
Reg delete "$key" /f || true
Reg add "$key" /v StringOne /t REG_SZ /d 1 /f
Reg add "$key" /v Dword128 /t REG_DWORD /d 128 /f
wineserver -w
# The dialog's tests need a display: config_dialog.sh runs them.
wine "$2" --gtest_brief=1 --gtest_filter='-ConfigDialog*'
