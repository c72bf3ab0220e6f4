#!/bin/bash
# The resources of a program file as Windows reads them under Wine: the version resource
# names the project's version, the company and the copyright the build was given, and the
# icon holds 16, 32 and 48-pixel images, each as large as its entry says.
# Usage: file_resources.sh PREFIX FILE READER_EXE VERSION COMPANY COPYRIGHT
set -eu
source "$(dirname "$0")/wine_env.sh"
file=$2
reader=$3
version=$4
company=$5
copyright=$6
UsePrefix "$1"

read_back=$(wine "$reader" "$(winepath -w "$file")" | tr -d '\r') || Fail "$read_back"
echo "$read_back"
expected="CompanyName=$company
FileDescription=Vortamis Screen Saver
FileVersion=$version
LegalCopyright=$copyright
OriginalFilename=vortamis.scr
ProductName=Vortamis Screen Saver
ProductVersion=$version
FixedFileVersion=$version.0
Icons=16x16/8=16x16/8 32x32/8=32x32/8 48x48/8=48x48/8"
[ "$read_back" = "$expected" ] || Fail "the resources differ from:
$expected"
echo PASS
