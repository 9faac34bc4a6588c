#!/usr/bin/env bash
# The full fault runs, too long for the test command, which runs small ones:
# a probe killed at 20 random moments of a 10,000-message sync, the database
# upgrade killed before every one of its statements, and the link dropped at
# 100 random points of a connect sequence over TCP and over the serial port.
# Needs a built tree (build/ by default, or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
export QT_LOGGING_RULES="trellune.debug=false"
export QT_QPA_PLATFORM=offscreen
TRELLUNE_FAULT_MESSAGES=10000 TRELLUNE_FAULT_SEEDS=20 "$build/tests/bin/faults_killed_test"
TRELLUNE_FAULT_EVERY_STATEMENT=1 "$build/tests/bin/faults_upgrade_test"
TRELLUNE_FAULT_DROPS=100 "$build/tests/bin/faults_link_test" --gtest_filter='Transports*'
TRELLUNE_FAULT_CORRUPTIONS=60 TRELLUNE_FAULT_MESSAGES=200 "$build/tests/bin/faults_link_test" --gtest_filter='Corrupted*'
