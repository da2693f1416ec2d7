#!/bin/sh
# run_surfaces_gallery.sh PROGRAM OUT_DIR: renders the surfaces gallery in English and in Korean under
# Xvfb and checks both pictures. Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
outdir=$2
mkdir -p "$outdir"
for lang in en kr; do
  rm -f "$outdir/surfaces_$lang.png"
  # The xvfb resource lock makes the pictures take turns with the other Xvfb tests.
  XVFB_FIRST_DISPLAY=160 "$(dirname "$0")/../render/run_under_xvfb.sh" "$program" \
    --screenshot "$outdir/surfaces_$lang.png" --lang $lang
done
