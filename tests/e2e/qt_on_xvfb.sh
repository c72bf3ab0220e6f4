#!/usr/bin/env bash
# Runs a test program of the Qt backend on a private Xvfb screen of 1920 x 1080.
# Usage: qt_on_xvfb.sh [--without-shared-memory] PROGRAM [ARGUMENTS...]
#   --without-shared-memory  the server offers no MIT-SHM
source "$(dirname "$0")/xsession.sh"
if [ "${1:-}" = --without-shared-memory ]; then
  shift
  start_xvfb -screen 0 1920x1080x24 -extension MIT-SHM
else
  start_xvfb
fi
export XDG_CONFIG_HOME="$work_dir/config"
"$@"
