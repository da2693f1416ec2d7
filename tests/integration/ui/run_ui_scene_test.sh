#!/bin/sh
# run_ui_scene_test.sh PROGRAM OUT.png: renders the UI test scene under Xvfb and checks it.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
out=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
rm -f "$out"
# Searching for a free display from 140 keeps clear of the other Xvfb tests started in parallel at 99;
# the xvfb resource lock makes the render and UI pictures take turns.
exec xvfb-run -a -n 140 -s "-screen 0 1920x1080x24" "$program" --screenshot "$out" --frames 10
