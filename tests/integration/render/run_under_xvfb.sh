#!/bin/sh
# run_under_xvfb.sh PROGRAM [ARGS...]: runs a program that needs a display on a virtual one.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
# Searching for a free display from 150 keeps clear of the other Xvfb tests started in parallel at 99.
exec xvfb-run -a -n 150 -s "-screen 0 1920x1080x24" "$@"
