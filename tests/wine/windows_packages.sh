#!/bin/bash
# What a Windows user downloads, made by cpack in the Windows build and tried under Wine.
# Usage: windows_packages.sh CASE PREFIX WIN32_BUILD_DIR SOURCE_DIR RESOURCES_READER_EXE
#                            VERSION COMPANY COPYRIGHT
#   zip        the zip holds the stripped program, the tune, README.txt and LICENSE.txt, and
#              the program's resources read back as the build's
#   installer  the installer asks first: its pages (welcome, licence, installed, completed)
#              show in turn, nothing installed before the licence is accepted; it puts the
#              program and the tune in System32, chooses the saver and registers the
#              uninstaller with publisher, version, size and icon; the installed saver runs
#              with /s; an uninstall by its pages (confirm, removed) leaves nothing behind
#              and puts the user's screen saver and its on/off back as they were, unless
#              another saver was chosen since; /S installs without a window
#   installer_64  the same on 64-bit Windows, where this 32-bit installer writes to SysWOW64,
#              Program Files (x86) and the registry's 32-bit view
# Run on the X display it is started with (the installer case starts the saver).
set -eu
here=$(dirname "$0")
source "$here/wine_env.sh"
case_name=$1
build=$3
source_dir=$4
reader=$5
version=$6
company=$7
copyright=$8
arch=win32
[ "$case_name" != installer_64 ] || arch=win64
UsePrefix "$2" "$arch"
work=$WINEPREFIX/packages-$case_name
rm -rf "$work"
mkdir -p "$work"
name=vortamis-$version-windows-x86

# Makes the package with GENERATOR into $work and prints its path.
Package() {
  (cd "$build" && cpack -G "$1" -B "$work/cpack-$1" >"$work/cpack-$1.log" 2>&1) ||
    Fail "cpack -G $1: $(cat "$work/cpack-$1.log")"
  ls "$work/cpack-$1/$name"$2
}

# No debug sections and no symbol table: the file is stripped (VORTAMIS_OBJDUMP: the cross
# build's objdump).
Stripped() {
  ! "$VORTAMIS_OBJDUMP" -h "$1" | grep -q ' \.debug' &&
    "$VORTAMIS_OBJDUMP" -t "$1" | grep -q 'no symbols'
}

ZipCase() {
  local zip
  zip=$(Package ZIP .zip) || Fail "no $name.zip"
  local listed
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  [ "$listed" = "$name/LICENSE.txt $name/README.txt $name/Rider.mid $name/vortamis.scr " ] ||
    Fail "the zip holds: $listed"
  unzip -q "$zip" -d "$work/unpacked"
  local unpacked=$work/unpacked/$name
  Stripped "$unpacked/vortamis.scr" || Fail "the zip's vortamis.scr is not stripped"
  cmp "$unpacked/Rider.mid" "$source_dir/resources/Rider.mid" || Fail "the zip's tune differs"
  # Windows' own editor wants CR LF: every line ends so, and the text is the project's.
  [ "$(grep -c $'\r$' "$unpacked/LICENSE.txt")" = "$(wc -l <"$unpacked/LICENSE.txt")" ] ||
    Fail "LICENSE.txt has lines without CR LF"
  diff <(tr -d '\r' <"$unpacked/LICENSE.txt") "$source_dir/LICENSE" || Fail "LICENSE.txt differs"
  for topic in "Vortamis Screen Saver $version" "Windows XP SP3" "Install" \
    "Screen Saver settings" "password" "Rider.mid" "Uninstalling" "administrator" \
    "account"; do
    grep -qF "$topic" "$unpacked/README.txt" || Fail "README.txt does not mention: $topic"
  done
  bash "$here/file_resources.sh" "$WINEPREFIX" "$unpacked/vortamis.scr" "$reader" "$version" \
    "$company" "$copyright" || Fail "the zip's program carries other resources"
}

# Where the 32-bit installer's files and keys go, as Linux paths, Windows paths and keys.
if [ "$arch" = win64 ]; then
  system_folder=$WINEPREFIX/drive_c/windows/syswow64
  saver_path='C:\windows\SysWOW64\vortamis.scr'
  program_files_name='Program Files (x86)'
  uninstall_key='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
else
  system_folder=$WINEPREFIX/drive_c/windows/system32
  saver_path='C:\windows\system32\vortamis.scr'
  program_files_name='Program Files'
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
fi
uninstall_key="$uninstall_key\Vortamis Screen Saver"
program_files="$WINEPREFIX/drive_c/$program_files_name/Vortamis Screen Saver"
temp=$WINEPREFIX/drive_c/users/$(id -un)/Temp
desktop_key='HKCU\Control Panel\Desktop'

# The value NAME under KEY, or nothing when there is none.
RegValue() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# Everything of ours the system holds: files, folders and registry keys and values.
Leftovers() {
  local found=()
  for path in "$system_folder/vortamis.scr" "$system_folder/Rider.mid" "$program_files"; do
    [ ! -e "$path" ] || found+=("$path")
  done
  wine reg query "$uninstall_key" >/dev/null 2>&1 && found+=("$uninstall_key")
  wine reg query 'HKCU\Software\Vortamis Screen Saver' >/dev/null 2>&1 &&
    found+=('HKCU\Software\Vortamis Screen Saver')
  # The uninstaller runs from a copy in a temporary folder of its own, which it cannot take
  # away while it runs: NSIS leaves that folder there, empty.
  while read -r path; do
    found+=("$path")
  done < <(find "$temp" -mindepth 1 -maxdepth 1 ! -name '~nsu*.tmp'; find "$temp" -mindepth 2)
  echo "${found[@]}"
}
# A silent install, which shows no window of its own.
Install() {
  wine "$1" /S &
  local installer=$!
  while ! Ended "$installer"; do
    ! xdotool search --name 'Vortamis Screen Saver Setup' >/dev/null 2>&1 ||
      Fail "the silent install showed a window"
    sleep 0.1
  done
  wait "$installer" || Fail "the silent install failed"
  wineserver -w
}
# The title of the window of ours whose caption starts with TITLE.
TitleOf() { xdotool search --name "^$1" getwindowname 2>/dev/null | head -1; }
PageShows() { [ "$(TitleOf "$1")" = "$1: $2" ]; }
# A key to the desktop's window, which hands it to the active window in it. The window that
# had the keyboard may be gone, and with no window manager here X then gives it to no window.
KeyToTheDesktop() {
  xdotool search --name '^Default - Wine desktop$' windowfocus 2>/dev/null ||
    Fail "no desktop window to give the keyboard to"
  xdotool key "$1"
}
# Walks the pages of the installer or uninstaller whose windows are titled TITLE, in the
# order given, with Enter on each (Next, I Agree, Uninstall, Finish, Close).
WalkPages() {
  local title=$1
  shift
  local page
  for page in "$@"; do
    WaitFor 150 PageShows "$title" "$page" ||
      Fail "the page '$page' did not show; the window reads '$(TitleOf "$title")'"
    if [ "$page" = Welcome ] || [ "$page" = Licence ]; then
      [ ! -e "$system_folder/vortamis.scr" ] || Fail "installed before the licence was accepted"
    fi
    # The page's title comes before its buttons take keys.
    sleep 1.5
    KeyToTheDesktop Return
  done
}
# The installer and the uninstaller as a user runs them. The pointer rests where their window
# opens, in the middle of the desktop: away from it, after the saver's run, the window that
# opens there takes no keys.
InstallByItsPages() {
  xdotool mousemove 512 384
  wine "$1" &
  local installer=$!
  WalkPages "Vortamis Screen Saver Setup" Welcome Licence Installed Completed
  WaitFor 150 Ended "$installer" || Fail "Finish did not end the installer"
  wineserver -w
}
UninstallByItsPages() {
  xdotool mousemove 512 384
  wine "$program_files/uninstall.exe"
  WalkPages "Vortamis Screen Saver Uninstall" Confirm Removed
  wineserver -w
}
# The uninstaller runs a copy of itself from the temporary folder and returns at once: the
# wait is for every process of the prefix.
Uninstall() {
  wine "$program_files/uninstall.exe" /S || Fail "the silent uninstall failed"
  wineserver -w
}

InstallerCase() {
  local setup
  setup=$(Package NSIS -setup.exe) || Fail "no $name-setup.exe"
  # A run that stopped half-way leaves nothing for this one to find.
  rm -rf "$system_folder/vortamis.scr" "$system_folder/Rider.mid" "$program_files" "$temp"/*
  Reg delete "$uninstall_key" /f || true
  Reg delete 'HKCU\Software\Vortamis Screen Saver' /f || true
  Reg delete "$desktop_key" /v SCRNSAVE.EXE /f || true
  UseVirtualDesktop on

  # What the user had before: another saver, and the screen saver off.
  Reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\before.scr' /f
  Reg add "$desktop_key" /v ScreenSaveActive /d 0 /f
  InstallByItsPages "$setup"
  Stripped "$system_folder/vortamis.scr" || Fail "the installed vortamis.scr is not stripped"
  [ "$arch" = win32 ] || [ ! -e "$WINEPREFIX/drive_c/windows/system32/vortamis.scr" ] ||
    Fail "the 32-bit saver went into the 64-bit System32"
  cmp "$system_folder/Rider.mid" "$source_dir/resources/Rider.mid" ||
    Fail "no tune beside the saver"
  [ "$(RegValue "$desktop_key" SCRNSAVE.EXE)" = "$saver_path" ] ||
    Fail "the saver is not chosen: SCRNSAVE.EXE is '$(RegValue "$desktop_key" SCRNSAVE.EXE)'"
  [ "$(RegValue "$desktop_key" ScreenSaveActive)" = 1 ] || Fail "the screen saver is not on"
  [ "$(RegValue "$uninstall_key" DisplayName)" = "Vortamis Screen Saver" ] &&
    [ "$(RegValue "$uninstall_key" DisplayVersion)" = "$version" ] &&
    [ "$(RegValue "$uninstall_key" QuietUninstallString)" = \
      "\"C:\\$program_files_name\\Vortamis Screen Saver\\uninstall.exe\" /S" ] ||
    Fail "Add or Remove Programs does not list the saver: $(wine reg query "$uninstall_key")"
  [ "$(RegValue "$uninstall_key" Publisher)" = "$company" ] &&
    [ "$(RegValue "$uninstall_key" DisplayIcon)" = "$saver_path" ] ||
    Fail "Add or Remove Programs names another publisher or icon: $(wine reg query "$uninstall_key")"
  # The size it shows, in KiB: the installed files', to within rounding.
  local listed_kib files_kib
  listed_kib=$(($(RegValue "$uninstall_key" EstimatedSize)))
  files_kib=$(($(cat "$system_folder/vortamis.scr" "$system_folder/Rider.mid" \
    "$program_files/README.txt" "$program_files/LICENSE.txt" | wc -c) / 1024))
  [ "$listed_kib" -ge "$files_kib" ] && [ "$listed_kib" -le $((files_kib + 4)) ] ||
    Fail "Add or Remove Programs shows $listed_kib KiB for $files_kib KiB of files"

  # The installed saver, started as the system starts it, takes the display; a key ends it
  # (the pointer over the desktop, where X sends the keys).
  xdotool mousemove 100 100
  wine "$saver_path" /s 2>/dev/null &
  local saver=$!
  WaitFor 300 SaverShows || Fail "the installed saver did not take the display"
  sleep 1
  KeyToTheDesktop a
  WaitFor 150 Ended "$saver" || Fail "a key did not end the installed saver"
  local status=0
  wait "$saver" || status=$?
  [ "$status" = 0 ] || Fail "the installed saver ended with $status"
  # What the saver writes when its settings change, which the uninstall takes away too.
  Reg add 'HKCU\Software\Vortamis Screen Saver\Settings' /v Play /d 0 /f

  UninstallByItsPages
  local left
  left=$(Leftovers)
  [ -z "$left" ] || Fail "the uninstall left: $left"
  [ "$(RegValue "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\before.scr' ] &&
    [ "$(RegValue "$desktop_key" ScreenSaveActive)" = 0 ] ||
    Fail "the uninstall did not put back the saver and its off: SCRNSAVE.EXE" \
      "'$(RegValue "$desktop_key" SCRNSAVE.EXE)', ScreenSaveActive" \
      "'$(RegValue "$desktop_key" ScreenSaveActive)'"

  # Neither value there before: neither is there after.
  Reg delete "$desktop_key" /v SCRNSAVE.EXE /f
  Reg delete "$desktop_key" /v ScreenSaveActive /f
  Install "$setup"
  [ "$(RegValue "$desktop_key" ScreenSaveActive)" = 1 ] || Fail "the silent install left it off"
  Uninstall
  left=$(Leftovers)
  [ -z "$left" ] || Fail "the second uninstall left: $left"
  [ -z "$(RegValue "$desktop_key" SCRNSAVE.EXE)" ] && [ -z "$(RegValue "$desktop_key" ScreenSaveActive)" ] ||
    Fail "the uninstall left a saver chosen or on where there was none"

  # Another saver chosen since the install stays chosen, and on.
  Install "$setup"
  Reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f
  Uninstall
  left=$(Leftovers)
  [ -z "$left" ] || Fail "the third uninstall left: $left"
  [ "$(RegValue "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] &&
    [ "$(RegValue "$desktop_key" ScreenSaveActive)" = 1 ] ||
    Fail "the uninstall took away another saver's choice"
  Reg delete "$desktop_key" /v SCRNSAVE.EXE /f
  Reg delete "$desktop_key" /v ScreenSaveActive /f
}

DesktopArea() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Default - Wine desktop":' | head -1 |
    awk '{print $(NF-1) $NF}' | sed 's/^\([0-9]*x[0-9]*\)[+-][0-9]*[+-][0-9]*/\1/'
}
SaverShows() { [ "$(DesktopArea)" = 640x480+0+0 ]; }
Ended() { ! kill -0 "$1" 2>/dev/null; }

case $case_name in
  zip) ZipCase ;;
  installer | installer_64) InstallerCase ;;
  *) Fail "unknown case $case_name" ;;
esac
echo PASS
