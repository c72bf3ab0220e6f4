#!/bin/bash
# vortamis.scr loads on Windows XP SP3: every function it imports is one that the platform's
# headers declare for XP (_WIN32_WINNT 0x0501, msvcrt.dll as XP has it), and its subsystem
# version is one XP loads (5.1 or lower).
# Usage: xp_imports.sh SCR OBJDUMP CXX   (the cross build's objdump and C++ compiler)
set -eu
scr=$1
objdump=$2
cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$objdump" -p "$scr" >"$work/headers.txt"
version=$(awk '$1 == "MajorSubsystemVersion" {major = $2} $1 == "MinorSubsystemVersion" {
  minor = $2} END {print major * 100 + minor}' "$work/headers.txt")
[ "$version" -gt 0 ] && [ "$version" -le 501 ] ||
  Fail "subsystem version $version (as 100 x major + minor)"

# "DLL function" for every import, from the import tables; an import by ordinal has no name.
awk '/^The Import Tables/ {in_imports = 1; next}
  in_imports && /^[^ \t]/ {in_imports = 0}
  in_imports && $1 == "DLL" && $2 == "Name:" {dll = $3; next}
  in_imports && dll != "" && /^\t[0-9a-f]+\t/ {print dll, ($3 == "" ? "<ordinal " $2 ">" : $3)}' \
  "$work/headers.txt" >"$work/imports.txt"
[ "$(wc -l <"$work/imports.txt")" -gt 100 ] ||
  Fail "too few imports read: $(cat "$work/imports.txt")"

# The start-up entries of the C runtime that mingw-w64's own start-up code calls: in every
# msvcrt.dll, but declared in no public header (or only as macros).
crt_start_up="__getmainargs __initenv __mb_cur_max __p__commode __set_app_type
  __setusermatherr _amsg_exit _initterm _iob"

# Prints the functions of the "DLL function" list in FILE that the headers do not declare
# for Windows XP: each is named once, on a line of its own, in a file the compiler checks.
UndeclaredOnXp() {
  local check=$work/check.cpp
  {
    for header in windows.h commctrl.h commdlg.h shellapi.h objbase.h stdio.h stdlib.h \
      string.h wchar.h wctype.h locale.h signal.h setjmp.h io.h direct.h process.h time.h \
      sys/stat.h sys/utime.h fcntl.h; do
      echo "#include <$header>"
    done
    awk '{print "decltype(&::" $2 ") check_" NR ";"}' "$1"
  } >"$check"
  local first_line=$(($(grep -c '^#include' "$check") + 1))
  "$cxx" -std=c++20 -fsyntax-only -fmax-errors=0 -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 \
    -DNTDDI_VERSION=0x05010300 -D__MSVCRT_VERSION__=0x0700 "$check" 2>&1 |
    sed -n "s|^$check:\([0-9]*\):[0-9]*: error: .*|\1|p" | sort -un |
    while read -r line; do sed -n "$((line - first_line + 1))p" "$1"; done
}

# The check itself must catch what later Windows brought, or it proves nothing.
printf '%s\n' "KERNEL32.dll GetTickCount64" "KERNEL32.dll CreateWaitableTimerExW" \
  "KERNEL32.dll GetTickCount" >"$work/known.txt"
[ "$(UndeclaredOnXp "$work/known.txt" | tr '\n' ' ')" = \
  "KERNEL32.dll GetTickCount64 KERNEL32.dll CreateWaitableTimerExW " ] ||
  Fail "the check does not tell Windows Vista's functions from Windows XP's"

later=$(UndeclaredOnXp "$work/imports.txt" | while read -r dll function; do
  if [ "${dll,,}" = msvcrt.dll ] && [[ " $(echo $crt_start_up) " == *" $function "* ]]; then
    continue
  fi
  echo "$dll $function"
done)
[ -z "$later" ] || Fail "imports that Windows XP SP3 lacks (or no header declares for it):
$later"
echo "PASS: $(wc -l <"$work/imports.txt") imports," \
  "subsystem version $((version / 100)).$((version % 100))"
