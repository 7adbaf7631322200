#!/bin/sh
# Makes docs/clocks.png: the analog and the digital clock at their dashboard sizes and at
# 800 px, at several times, in both designs, with gradients on and off, and the variations
# gallery's analog clock row. Needs a build (build/tools/ovsvg/ovsvg) and ImageMagick.
# Usage: docs/clocks-sheet.sh [BUILD_DIR]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
ovsvg=${1:-$root/build}/tools/ovsvg/ovsvg
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

n=0
# shot CLASS W H LABEL [PROP=VALUE...]: one labelled cell, in the order made.
shot() {
  class=$1 w=$2 h=$3 label=$4
  shift 4
  n=$((n + 1))
  f=$(printf '%s/%03d.png' "$out" $n)
  # Unlayered: the document as it stands (the layered paint must show the same).
  args="--set Buffered=false"
  for p in "$@"; do args="$args --set $p"; done
  # shellcheck disable=SC2086
  "$ovsvg" instrument "$class" "$f.raw.png" --width "$w" --height "$h" $args 2>/dev/null
  convert "$f.raw.png" -background white -flatten -gravity south -splice 0x14 -pointsize 11 \
    -annotate +0+1 "$label" -bordercolor white -border 6 "$f"
  rm "$f.raw.png"
}
row() { convert "$out"/[0-9]*.png -background white -gravity center +append "$out/row$1.png"; rm "$out"/[0-9]*.png; n=0; }

# 10:15:00, 03:00:00, 06:30:15, 21:47:30 (as day fractions)
t1015=0.4270833333333333 t0300=0.125 t0630=0.2710069444444444 t2147=0.9079861111111111

# Analog clock at its dashboard size.
shot TOvClock 100 100 "10:15:00" Time=$t1015
shot TOvClock 100 100 "03:00:00" Time=$t0300
shot TOvClock 100 100 "06:30:15 simple" Design=sdSimple Time=$t0630
shot TOvClock 100 100 "21:47:30 flat" EnableGradients=false Time=$t2147
shot TOvClock 100 100 "simple, flat" Design=sdSimple EnableGradients=false Time=$t2147
shot TOvClock 100 100 "slate frame" Time=$t0630 FrameColor=claSlateblue BackfaceColor=claDarkred
row 1

# Digital clock at its dashboard size (136 x 50).
shot TOvDigitalClock 136 50 "00:05" Time=0.003472222222222222
shot TOvDigitalClock 136 50 "09:30" Time=0.3958333333333333
shot TOvDigitalClock 136 50 "12:30 (PM)" Time=0.5208333333333334
shot TOvDigitalClock 136 50 "13:45 simple" Design=sdSimple Time=0.5729166666666666
shot TOvDigitalClock 136 50 "23:59 flat" EnableGradients=false Time=0.9993055555555556
shot TOvDigitalClock 136 50 "amber" Time=0.7 FrameColor=claMaroon LabelsFillColor=claOrange LabelsStrokeColor=claDarkred
row 2

# The variations gallery's analog clock row (first cell 200 x 200, the others 200 x 183).
shot TOvClock 200 200 "OvClock1" Time=$t1015 FrameColor=claNull
shot TOvClock 200 183 "Simple" Design=sdSimple Time=$t1015 FrameColor=claNull
shot TOvClock 200 183 "Flat" EnableGradients=false Time=$t1015 FrameColor=claNull
shot TOvClock 200 183 "Colorful" Decoration=dcPlane LightColor=claYellow \
  "Parts=[cpFrame,cpFrameDecoration,cpBackface,cpDecoration,cpLabels,cpHourHand,cpMinuteHand,cpSecondHand,cpKnob,cpShadows]" \
  Time=$t1015 FrameColor=claSlateblue BackfaceColor=claGreen LabelsFillColor=claBlue KnobFillColor=claChartreuse
shot TOvClock 200 183 "Simplified Parts" "Parts=[cpFrame,cpBackface,cpDecoration,cpLabels,cpHourHand,cpMinuteHand]" \
  Time=$t1015 FrameColor=claNull BackfaceColor=claDarkcyan
shot TOvClock 200 183 "Stop Watch" Decoration=dcWheel \
  "Parts=[cpFrame,cpFrameDecoration,cpBackface,cpDecoration,cpLabels,cpSecondHand,cpKnob,cpShadows]" \
  Time=$t1015 FrameColor=claNull LabelsFillColor=claCrimson LabelsStrokeColor=claCrimson
shot TOvClock 200 183 "Minimalist" EnableGradients=false \
  "Parts=[cpFrameDecoration,cpBackface,cpDecoration,cpHourHand,cpMinuteHand,cpSecondHand,cpShadows]" \
  Time=$t1015 FrameColor=claNull BackfaceColor=claBlack
row 3

# 800 px.
shot TOvClock 800 800 "analog 800 px, 10:15:00" Time=$t1015
shot TOvClock 800 800 "simple, flat, 21:47:30" Design=sdSimple EnableGradients=false Time=$t2147
row 4
shot TOvDigitalClock 800 300 "digital 800 px, 12:30 PM" Time=0.5208333333333334
shot TOvDigitalClock 800 300 "simple, flat, 09:30" Design=sdSimple EnableGradients=false Time=0.3958333333333333
row 5

convert "$out"/row1.png "$out"/row2.png "$out"/row3.png "$out"/row4.png "$out"/row5.png -background white \
  -gravity west -append "$root/docs/clocks.png"
echo "$root/docs/clocks.png"
