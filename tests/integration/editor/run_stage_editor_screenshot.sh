#!/bin/sh
# run_stage_editor_screenshot.sh BILLIARDS CHECK OUT.png: draws the stage editor under Xvfb and checks
# it. Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
check=$2
out=$3
rm -f "$out"
# The user data (preferences) beside the picture, not in the home folder.
BILLIARDS_DATA_DIR="$(dirname "$out")/stage_editor_data" XVFB_FIRST_DISPLAY=170 \
  "$(dirname "$0")/../render/run_under_xvfb.sh" "$program" --stage-editor --screenshot "$out" --frames 10 \
  --size 1600x720
exec "$check" "$out"
