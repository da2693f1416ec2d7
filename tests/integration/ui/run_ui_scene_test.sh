#!/bin/sh
# run_ui_scene_test.sh PROGRAM OUT.png: renders the UI test scene under Xvfb and checks it.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
out=$2
rm -f "$out"
# The xvfb resource lock makes the render and UI pictures take turns.
export XVFB_FIRST_DISPLAY=140
exec "$(dirname "$0")/../render/run_under_xvfb.sh" "$program" --screenshot "$out" --frames 10
