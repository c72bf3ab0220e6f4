#!/bin/bash
# Runs the cross-built core tests under Wine. Usage: core_tests.sh PREFIX TESTS_EXE
set -eu
source "$(dirname "$0")/wine_env.sh"
UsePrefix "$1"
wine "$2" --gtest_brief=1
