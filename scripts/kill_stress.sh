#!/usr/bin/env bash
# Kills a process saving to the registry and the sidebar store with SIGKILL at random moments,
# RUNS times (400 unless given), and checks after each kill that both files are whole and hold
# one consistent state. Builds the normal tree first; prints "K of RUNS intact".
source "$(dirname "$0")/common.sh"
cd "$VANTREL_ROOT"
vantrel_install_packages
vantrel_build build --target kill-stress
build/bin/kill-stress "${1:-400}"
