#!/usr/bin/env bash
# Runs a command on a private Xvfb server that picks its own free display number, so tests
# run side by side never race for one (as `xvfb-run -a` does).
# Usage: on_xvfb.sh [SERVER ARGUMENTS...] -- COMMAND [ARGUMENTS...]
source "$(dirname "$0")/xsession.sh"
server_args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do server_args+=("$1"); shift; done
[ $# -gt 1 ] || fail "usage: on_xvfb.sh [SERVER ARGUMENTS...] -- COMMAND [ARGUMENTS...]"
shift
start_xvfb "${server_args[@]}"
"$@"
