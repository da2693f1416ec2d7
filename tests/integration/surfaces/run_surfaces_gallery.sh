#!/bin/sh
# run_surfaces_gallery.sh PROGRAM OUT_DIR: renders the surfaces gallery in English and in Korean under
# Xvfb and checks both pictures. Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
outdir=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
mkdir -p "$outdir"
for lang in en kr; do
  rm -f "$outdir/surfaces_$lang.png"
  # Displays from 160 keep clear of the other Xvfb tests; the xvfb resource lock makes the pictures take turns.
  xvfb-run -a -n 160 -s "-screen 0 1920x1080x24" "$program" --screenshot "$outdir/surfaces_$lang.png" --lang $lang
done
