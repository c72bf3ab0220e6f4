#!/bin/bash
# vortamis.scr /a HANDLE under Wine with a stand-in mpr.dll beside it: the program calls
# PwdChangePasswordA("SCRSAVE", HANDLE, 0, 0) once and ends cleanly. Run on an X display.
# Usage: password_change_e2e.sh PREFIX SCR FAKE_MPR_DLL
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
folder="$WINEPREFIX/drive_c/vortamis"
rm -rf "$folder"
mkdir -p "$folder"
cp "$2" "$3" "$folder/"
calls="$WINEPREFIX/mpr_calls.txt"
export VORTAMIS_MPR_CALLS
VORTAMIS_MPR_CALLS=$(winepath -w "$calls")

while IFS='|' read -r arguments expected; do
  rm -f "$calls"
  status=0
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=n" timeout 60 wine "$folder/vortamis.scr" $arguments \
    >/dev/null 2>&1 || status=$?
  [ "$status" = 0 ] || Fail "'$arguments' ended with $status"
  [ -f "$calls" ] || Fail "'$arguments' did not call PwdChangePasswordA"
  got=$(tr -d '\r' <"$calls")
  [ "$got" = "$expected" ] || Fail "'$arguments' called PwdChangePasswordA($got), not ($expected)"
  echo "'$arguments': PwdChangePasswordA($got)"
done <<'CASES'
/a 1234|SCRSAVE 1234 0 0
/A 65538|SCRSAVE 65538 0 0
/a|SCRSAVE 0 0 0
CASES
echo PASS
