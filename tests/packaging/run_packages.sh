#!/usr/bin/env bash
# scripts/run.sh installs what building and running the program need, and no test tool;
# scripts/test.sh installs all of that and every list the suite needs on a fresh machine.
# Usage: run_packages.sh SOURCE_DIR
set -euo pipefail
scripts="$1/scripts"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The lists a script hands to install-deps.sh.
lists_of() {
  local lists
  lists=$(sed -n 's|^"$root/scripts/install-deps.sh" \(.*\)$|\1|p' "$scripts/$1")
  [ -n "$lists" ] || fail "$1 does not call install-deps.sh"
  echo "$lists"
}
packages() { "$scripts/install-deps.sh" --print "$@"; }

read -ra run_lists <<<"$(lists_of run.sh)"
read -ra test_lists <<<"$(lists_of test.sh)"
run_packages=$(packages "${run_lists[@]}")
test_only=$(packages test win32 bench)

# Nothing of the test, Windows or benchmark lists, and none of the tools the tests drive.
common=$(comm -12 <(echo "$run_packages") <(echo "$test_only"))
[ -z "$common" ] || fail "scripts/run.sh installs test tools: $(echo $common)"
for tool in xvfb xdotool imagemagick openbox wmctrl sway weston grim xscreensaver lintian \
    libgtest-dev libbenchmark-dev clang wine nsis; do
  grep -qx -- "$tool" <<<"$run_packages" && fail "scripts/run.sh installs $tool"
done
# What the program is built from and plays with is there.
for needed in cmake g++ qt6-base-dev libfluidsynth-dev timgm6mb-soundfont libsodium-dev; do
  grep -qx -- "$needed" <<<"$run_packages" || fail "scripts/run.sh does not install $needed"
done

# The test script installs every list but the benchmarks' (which bench/ installs itself).
for list in "$scripts"/deps/*.txt; do
  name=$(basename "$list" .txt)
  [ "$name" = bench ] && continue
  printf '%s\n' "${test_lists[@]}" | grep -qx "$name" || fail "scripts/test.sh leaves out $name"
done
for tool in xvfb sway xscreensaver libgtest-dev wine; do
  packages "${test_lists[@]}" | grep -qx -- "$tool" || fail "scripts/test.sh does not install $tool"
done
echo "PASS"
