#!/usr/bin/env bash
# Runs a test program of the Qt backend on a private Xvfb screen of 1920 x 1080.
# Usage: qt_on_xvfb.sh PROGRAM [ARGUMENTS...]
source "$(dirname "$0")/xsession.sh"
start_xvfb
export XDG_CONFIG_HOME="$work_dir/config"
"$@"
