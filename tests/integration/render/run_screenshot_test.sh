#!/bin/sh
# run_screenshot_test.sh PROGRAM CHECK OUT.png: renders the practice table under Xvfb and checks it.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
check=$2
out=$3
rm -f "$out"
XVFB_FIRST_DISPLAY=140 "$(dirname "$0")/run_under_xvfb.sh" "$program" --screenshot "$out" --frames 5
exec "$check" "$out"
