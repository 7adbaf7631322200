#!/bin/sh
# Makes docs/circular-family-2.png: the rotary switch and the rotary dial at their dashboard
# sizes and at 200 px, the circular compass at 200 px in its three turning modes, and the
# variations gallery's circular compass row. Needs a build (build/tools/ovsvg/ovsvg) and
# ImageMagick.
# Usage: docs/circular-family-2-sheet.sh [BUILD_DIR]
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
  "$ovsvg" instrument "$class" "$f.raw.png" --width "$w" --height "$h" "$@" 2>/dev/null
  convert "$f.raw.png" -background white -flatten -gravity south -splice 0x14 -pointsize 11 \
    -annotate +0+1 "$label" -bordercolor white -border 6 "$f"
  rm "$f.raw.png"
}
row() { convert "$out"/[0-9]*.png -background white -gravity center +append "$out/row$1.png"; rm "$out"/[0-9]*.png; n=0; }

# The dashboard's switch (50 px) and dial (100 px), and both at 50 px.
switch="--set Labels=Off|On --set MajorMarkers=1 --set StartAngle=270 --set Font.Size=22 --set Font.Style=1 --set BigHandColor=0xFFA9A9A9"
dial="--set Labels=0|1|2|3|4|5|6|7|8|9|10 --set Font.Size=8 --set BigHandColor=0xFFA9A9A9"
# shellcheck disable=SC2086
{
  shot TOvRotarySwitch 50 50 "switch off" $switch
  shot TOvRotarySwitch 50 50 "switch on" $switch --set Checked=true
  shot TOvRotarySwitch 50 50 "on, flat" $switch --set Checked=true --set EnableGradients=false
  shot TOvRotaryDial 50 50 "dial 2" $dial --set Value=2
  shot TOvRotaryDial 50 50 "dial 8" $dial --set Value=8
  shot TOvRotaryDial 100 100 "dial 100 px, 2" $dial --set Value=2
  shot TOvRotaryDial 100 100 "10, simple" $dial --set Value=10 --set Design=sdSimple
}
row 1

# 200 px.
shot TOvRotarySwitch 200 200 "switch off"
shot TOvRotarySwitch 200 200 "switch on" --set Checked=true
shot TOvRotarySwitch 200 200 "on, 22 bold" --set Checked=true --set Font.Size=22 --set Font.Style=1
shot TOvRotarySwitch 200 200 "simple, flat" --set Design=sdSimple --set EnableGradients=false
shot TOvRotaryDial 200 200 "dial 0"
shot TOvRotaryDial 200 200 "dial 5" --set Value=5
shot TOvRotaryDial 200 200 "dial 10, coloured" --set Value=10 --set BackfaceColor=claMidnightblue \
  --set BigHandColor=claGoldenrod --set FrameColor=claSteelblue --set MajorMarker=gmCircle
row 2

# The compass's three turning parts at 27 and at 90 degrees.
for a in 27 90; do
  shot TOvCircularCompass 200 200 "cmpNeedle $a" --set BigHandColor=claWhite --set Rotate=cmpNeedle --set Angle=$a
  shot TOvCircularCompass 200 200 "cmpFace $a" --set BigHandColor=claWhite --set Rotate=cmpFace --set Angle=$a
  shot TOvCircularCompass 200 200 "cmpFaceNRose $a" --set BigHandColor=claWhite --set Angle=$a
done
row 3

# The variations gallery's circular compass row (first cell 200 x 200, the others 200 x 183).
nesw="--set Labels=N|E|S|W --set Angle=27"
# shellcheck disable=SC2086
{
  shot TOvCircularCompass 200 200 "OvCircularCompass1" --set BigHandColor=claWhite $nesw
  shot TOvCircularCompass 200 183 "Simple" --set BigHandColor=claWhite --set Rotate=cmpFace --set Decoration=dcJet \
    --set Design=sdSimple --set DecorationFillColor=claLime $nesw --set MajorMarker=gmOutArrow --set MinorMarker=gmCircle
  shot TOvCircularCompass 200 183 "Flat" --set BigHandColor=claWhite --set Rotate=cmpFace --set Decoration=dcSimpleBoat \
    --set DecorationFillColor=claRed --set EnableGradients=false $nesw --set FrameColor=claCrimson
  shot TOvCircularCompass 200 183 "Colorful" --set BigHandColor=claTeal --set Rotate=cmpFace --set Decoration=dcCar \
    --set DecorationFillColor=claSpringgreen $nesw --set Caption=Compass "--set" "CaptionFont.Family=Comic Sans MS" \
    --set CaptionFont.Size=20 "--set" "Font.Family=Segoe Script" --set Font.Size=18 --set BoltColor=claChartreuse \
    --set FrameColor=claDarkred --set BackfaceColor=claCrimson --set LabelsFillColor=claSeagreen \
    --set MajorMarker=gmDiamond --set MinorMarker=gmOutArrow
  shot TOvCircularCompass 200 183 "Simplified Parts" --set BigHandColor=claWhite --set Rotate=cmpFace \
    --set Decoration=dcGlobe --set DecorationFillColor=claOlive $nesw \
    "--set" "Parts=[gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpBolts]" \
    --set MajorMarker=gmCircle
  shot TOvCircularCompass 200 183 "Rotated Needle" --set BigHandColor=claRed --set Rotate=cmpNeedle --set Decoration=dcDragon \
    --set DecorationFillColor=claRed --set DecorationStrokeColor=claAqua --set LightColor=claSeagreen $nesw \
    --set FrameColor=claAqua --set BackfaceColor=claBurlywood --set LabelsFillColor=claSeagreen \
    --set MajorMarker=gmInArrow --set MinorMarker=gmInArrow
  shot TOvCircularCompass 200 183 "Rotated Face and Rose" --set BigHandColor=claWhite --set Decoration=dcCar \
    --set DecorationFillColor=claDarkviolet $nesw --set FrameColor=claBlueviolet --set BackfaceColor=claBlue
}
row 4

convert "$out"/row1.png "$out"/row2.png "$out"/row3.png "$out"/row4.png -background white -gravity west -append \
  +repage "$root/docs/circular-family-2.png"
echo "$root/docs/circular-family-2.png"
