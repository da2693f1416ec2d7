#!/usr/bin/env bash
# Makes every sound of the game from the recipes below: effects synthesised with sox, voice lines
# spoken by espeak-ng with one voice per character, all written as small mono OGG files into
# assets/sound. Run it again after changing a recipe and commit the results.
#   assets/sound-src/make_sounds.sh [OUT_DIR]
# Needs sox (with libsox-fmt-all for OGG) and espeak-ng; scripts/packages.txt lists them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../sound}
for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is not installed" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
rate=22050
n=0

# part NAME DURATION SYNTH-ARGS... [-- EFFECTS...]: one synthesised piece in $tmp/NAME.wav
part() {
  local name=$1 dur=$2; shift 2
  local synth=() fx=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  fx=("$@")
  sox -q -n -r $rate -c 1 -b 16 "$tmp/$name.wav" synth "$dur" "${synth[@]}" "${fx[@]}"
}
# mix OUT IN...: pieces played together; seq OUT IN...: one after another
mix() { local o=$1; shift; sox -q -m $(printf "$tmp/%s.wav " "$@") "$tmp/$o.wav"; }
seq() { local o=$1; shift; sox -q $(printf "$tmp/%s.wav " "$@") "$tmp/$o.wav"; }
# ship PIECE ASSET [EFFECTS...]: normalised, trimmed of trailing silence, encoded
ship() {
  local piece=$1 asset=$2; shift 2
  mkdir -p "$(dirname "$out/$asset")"
  sox -q "$tmp/$piece.wav" -C 2 "$out/$asset.ogg" "$@" norm -1 reverse silence 1 0.01 -60d reverse
  n=$((n + 1))
}
# note NAME DUR FREQ [WAVE]: a note with a short attack and a decaying tail
note() { part "$1" "$2" "${4:-triangle}" "$3" -- fade q 0.005 "$2" "$(echo "$2 * 0.7" | bc -l)"; }

# --- interface ---
part c1 0.035 sine 1800 -- fade q 0 0.035 0.03
part c2 0.006 whitenoise -- gain -8
mix click c1 c2; ship click click3

part p1 0.16 sine 500-1200 -- fade q 0.01 0.16 0.08; ship p1 popup_show
note n1 0.12 880 sine; note n2 0.22 1320 sine; seq noti n1 n2; ship noti popup_noti
note s1 0.08 523; note s2 0.08 659; note s3 0.08 784; note s4 0.32 1047; seq succ s1 s2 s3 s4; ship succ popup_success
note m1 0.09 392; note m2 0.09 494; note m3 0.09 587; note m4 0.36 784; seq miss m1 m2 m3 m4; ship miss popup_mission gain -2
part rs 0.022 square 1200 -- fade q 0 0.022 0.018 gain -10; ship rs roll_scroll
part gr 0.08 square 300-900 -- fade q 0.005 0.08 0.05 gain -12; ship gr gage_roll
part rj 0.03 sine 2000 -- fade q 0 0.03 0.025; ship rj roll_jumsu
part kp1 0.09 sine 1209 -- fade q 0.002 0.09 0.05; part kp2 0.09 sine 697 -- fade q 0.002 0.09 0.05
mix keypad kp1 kp2; ship keypad keypad
part eq1 0.05 sine 3000 -- fade q 0 0.05 0.045; part eq2 0.05 sine 4500 -- fade q 0 0.05 0.04
mix equip eq1 eq2; ship equip UI_Equipment
part cs 0.16 whitenoise -- gain -4 highpass 2000 fade q 0.02 0.16 0.1; ship cs card_show gain -3
part tc 0.05 sine 1000 -- fade q 0.002 0.05 0.04; ship tc timecount
part er1 0.12 square 180 -- fade q 0.005 0.12 0.02; part er0 0.05 sine 0 -- gain -100
seq err er1 er0 er1; ship err error2 gain -4

# --- rewards and results ---
note v1 0.14 523; note v2 0.14 659; note v3 0.14 784; note v4 0.6 1047 square
seq vic v1 v2 v3 v4; ship vic victory
note l1 0.25 392 sawtooth; note l2 0.25 370 sawtooth; note l3 0.25 349 sawtooth; note l4 0.7 330 sawtooth
seq lose l1 l2 l3 l4; ship lose lose lowpass 1800
note k1 0.06 988 square; note k2 0.28 1319 square; seq coin k1 k2; ship coin coin_get gain -4
part ex 0.22 sine 1500-2600 -- tremolo 40 60 fade q 0.005 0.22 0.12; ship ex exp_get
note r1 0.07 523; note r2 0.07 659; note r3 0.07 784; note r4 0.07 1047; note r5 0.4 1319
seq rank r1 r2 r3 r4 r5; ship rank rank_up
note w1 0.12 523; note w2 0.12 784; note w3 0.45 1047; seq win w1 w2 w3; ship win win_round

# --- match ---
part hb1 0.07 sine 2500 -- fade q 0 0.07 0.066; part hb2 0.05 sine 3900 -- fade q 0 0.05 0.048
part hb3 0.004 whitenoise -- gain -6
mix hit hb1 hb2 hb3; ship hit hitball
part sc1 0.06 sine 900 -- fade q 0 0.06 0.055; part sc2 0.012 pinknoise -- lowpass 3000
mix shot sc1 sc2; ship shot shot_cue
part cu1 0.14 sine 110 -- fade q 0.002 0.14 0.12; part cu2 0.06 brownnoise -- lowpass 400 fade q 0 0.06 0.05
mix cush cu1 cu2; ship cush cusion
part fl 0.42 pinknoise -- highpass 600 lowpass 4000 fade q 0.12 0.42 0.25; ship fl fly_item gain -3
part sp 0.36 sine 200-1600 -- tremolo 18 50 fade q 0.01 0.36 0.1; ship sp respawn_2
part uo 0.32 square 800-200 -- fade q 0.01 0.32 0.15 gain -8; ship uo user_out
part el1 0.6 sawtooth 80 -- tremolo 30 90; part el2 0.6 whitenoise -- bandpass 3000 1000 tremolo 23 80 gain -6
mix elec el1 el2; ship elec skill_elec fade q 0.01 0.6 0.2
part bo 1.0 brownnoise -- lowpass 300 fade q 0.002 1.0 0.9 reverb 40; ship bo bomb
part ch1 0.1 sine 600-1200 -- fade q 0.005 0.1 0.01; part ch2 0.1 sine 1200-600 -- fade q 0.01 0.1 0.06
seq change ch1 ch2; ship change change
part sh 0.45 sine 2000-4000 -- tremolo 12 60 fade q 0.01 0.45 0.3; ship sh skill gain -2

# --- voices: one voice per character picture ---
# number  language  espeak voice  pitch  speed
characters=(
  "1 ko ko+m3 38 165"
  "2 en en-us+f3 72 170"
  "3 ko ko+f2 68 175"
  "4 en en-gb+m4 42 160"
  "5 ko ko+f4 80 185"
  "6 en en-us+m7 30 150"
  "7 ko ko+m1 22 150"
  "8 en en-us+f5 60 180"
)
declare -A ko=([shouting_1]="하앗!" [shouting_2]="이야압!" [power]="파워!" [yes_1]="좋아!" [yes_2]="나이스!"
               [yes_3]="예스!" [yes_4]="됐다!")
declare -A en=([shouting_1]="Ha!" [shouting_2]="Hi yah!" [power]="Power!" [yes_1]="Yes!" [yes_2]="Nice!"
               [yes_3]="Good shot!" [yes_4]="Got it!")
for c in "${characters[@]}"; do
  read -r num lang voice pitch speed <<<"$c"
  for line in shouting_1 shouting_2 power yes_1 yes_2 yes_3 yes_4; do
    if [ "$lang" = ko ]; then text=${ko[$line]}; else text=${en[$line]}; fi
    # Shouts are louder and faster than the cheers.
    s=$speed; a=160
    case $line in shouting_*|power) s=$((speed + 30)); a=200 ;; esac
    espeak-ng -v "$voice" -p "$pitch" -s "$s" -a "$a" -w "$tmp/raw.wav" "$text"
    sox -q "$tmp/raw.wav" -r $rate -c 1 "$tmp/voice.wav"
    ship voice "voice_$num/$line" gain -6 highpass 120
  done
done
echo "make_sounds: wrote $n sounds into $out"
