#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/deps/*.txt that are not installed yet.
# Usage: scripts/install-deps.sh [--print] [list ...]
#   lists by name: build linux test win32 bench; default build linux test win32.
#   --print names the lists' packages, one a line, and installs nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
print=false
if [ "${1:-}" = --print ]; then
  print=true
  shift
fi
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(build linux test win32)

wanted=()
for list in "${lists[@]}"; do
  while read -r package; do
    [ -n "$package" ] && wanted+=("$package")
  done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/deps/$list.txt")
done

if $print; then
  printf '%s\n' "${wanted[@]}" | sort -u
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
   ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
