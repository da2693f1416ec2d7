#!/bin/sh
# run_under_xvfb.sh PROGRAM [ARGS...]: runs a program that needs a display on a virtual one.
# Exits 77 (skipped) when there is no xvfb-run. XVFB_FIRST_DISPLAY picks where the search for a free
# display starts, so that tests started in parallel keep clear of each other (default 150; others use 99).
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
exec xvfb-run -a -n "${XVFB_FIRST_DISPLAY:-150}" -s "-screen 0 1920x1080x24" "$@"
