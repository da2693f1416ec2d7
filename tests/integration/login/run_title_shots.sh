#!/bin/sh
# run_title_shots.sh PROGRAM OUT_DIR: the title screen's pictures in English and in Korean under Xvfb.
# Exits 77 (skipped) when there is no xvfb-run.
set -eu
program=$1
outdir=$2
mkdir -p "$outdir"
for lang in en kr; do
  XVFB_FIRST_DISPLAY=170 "$(dirname "$0")/../render/run_under_xvfb.sh" "$program" "$outdir" --lang $lang
done
