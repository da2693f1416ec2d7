#!/bin/sh
# run_screenshot_test.sh PROGRAM CHECK OUT.png: renders the practice table under Xvfb and checks it.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
check=$2
out=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
rm -f "$out"
# Searching for a free display from 140 keeps clear of the other Xvfb tests started in parallel at 99.
xvfb-run -a -n 140 -s "-screen 0 1920x1080x24" "$program" --screenshot "$out" --frames 5
exec "$check" "$out"
