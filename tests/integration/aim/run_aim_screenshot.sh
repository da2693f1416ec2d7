#!/bin/sh
# run_aim_screenshot.sh BILLIARDS CHECK OUT.png: draws the aiming view of a practice table under Xvfb
# and checks it. Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
check=$2
out=$3
rm -f "$out"
# 330 frames: the first turn starts after the opening banner and the pause after it, and its banner folds.
XVFB_FIRST_DISPLAY=160 "$(dirname "$0")/../render/run_under_xvfb.sh" "$program" \
  --play practice:threeball:single --screenshot "$out" --frames 330 --size 1600x720
exec "$check" "$out"
