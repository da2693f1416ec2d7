#!/bin/sh
# run_aim_screenshot.sh BILLIARDS CHECK OUT.png: draws the aiming view of a practice table under Xvfb
# and checks it. Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
check=$2
out=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
rm -f "$out"
# 330 frames: the first turn starts after the opening banner and the pause after it, and its banner folds. Displays from 160 keep
# clear of the other Xvfb tests.
xvfb-run -a -n 160 -s "-screen 0 1920x1080x24" "$program" --play practice:threeball:single \
  --screenshot "$out" --frames 330 --size 1600x720
exec "$check" "$out"
