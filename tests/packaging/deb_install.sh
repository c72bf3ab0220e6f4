#!/usr/bin/env bash
# The .deb installs with apt-get, its /usr/bin/vortamis opens the configuration dialog on a
# screen of its own and ends when the dialog is closed; then the package goes again, with
# whatever apt-get installed for it, even when a check fails.
# It changes the system, so it runs only as root and only where the package is not there.
# Usage: deb_install.sh BUILD_DIR
build=$1
source "$(dirname "$0")/../e2e/xsession.sh"

[ "$(id -u)" -eq 0 ] || fail "installing a package needs root"

# Every package that dpkg knows in some state other than not installed.
present() {
  dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' |
    awk '$1 != "not-installed" {print $2}' | sort
}
state=$(mktemp -d)
present >"$state/before"
! grep -Eq '^vortamis(:|$)' "$state/before" || fail "vortamis is on this system already"
[ ! -e /usr/bin/vortamis ] || fail "/usr/bin/vortamis exists, from no package of this name"

# What the install brought goes again, the package and anything apt-get added for it.
remove_package() {
  local added
  present >"$state/after"
  added=$(comm -13 "$state/before" "$state/after" | tr '\n' ' ')
  [ -n "$added" ] || return 0
  # shellcheck disable=SC2086  # one argument per package
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=120 $added \
    >"$state/purge.log" 2>&1 || { cat "$state/purge.log" >&2; echo "FAIL: $added stayed" >&2; return 1; }
  present | cmp -s - "$state/before" || { echo "FAIL: the packages differ from before" >&2; return 1; }
}
trap 'code=$?; stop_all; remove_package || code=1; rm -rf "$state"; exit $code' EXIT
trap 'exit 1' INT TERM HUP

(cd "$build" && cpack -G DEB -B "$work_dir/package" >"$work_dir/cpack.log" 2>&1) ||
  { cat "$work_dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work_dir"/package/*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$deb" >"$work_dir/install.log" 2>&1 ||
  { cat "$work_dir/install.log"; fail "apt-get could not install the package"; }
[ "$(command -v vortamis)" = /usr/bin/vortamis ] || fail "no vortamis in /usr/bin after the install"
[ "$(readlink -f /usr/libexec/xscreensaver/vortamis)" = /usr/bin/vortamis ] ||
  fail "XScreenSaver's link does not lead to /usr/bin/vortamis"

# No reset when the last client leaves: it would drop the program while it connects.
start_xvfb
# The settings the dialog writes go to a home of the test's own.
mkdir "$work_dir/home"
HOME=$work_dir/home XDG_CONFIG_HOME=$work_dir/home/.config start vortamis /c
program=$last_pid

dialog() { xdotool search --onlyvisible --name '^Configuration$' 2>/dev/null | head -n1; }
has_dialog() { [ -n "$(dialog)" ]; }
wait_until 20 has_dialog || { cat "$work_dir"/program.*.log; fail "the dialog did not show"; }
window=$(dialog)
[ "$(readlink "/proc/$program/exe")" = /usr/bin/vortamis ] || fail "not the installed program"
[ "$(xdotool getwindowpid "$window")" = "$program" ] || fail "the dialog is another program's"

# Alt+C is the access key of "Close this window".
xdotool windowfocus --sync "$window" key alt+c
expect_clean_end "$program" "after Alt+C on the dialog"
echo "PASS"
