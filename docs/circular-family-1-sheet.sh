#!/usr/bin/env bash
# Makes docs/circular-family-1.png: the circular speedometer, barometer, altimeter, fuel gauge,
# clock and calendar at 200 px in their default state, then the variations gallery's rows of
# the altimeter, the barometer and the clock (first cell 200 x 200, the others 200 x 183).
# Needs a build (build/tools/ovsvg/ovsvg) and ImageMagick.
# Usage: docs/circular-family-1-sheet.sh [BUILD_DIR]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
ovsvg=${1:-$root/build}/tools/ovsvg/ovsvg
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

n=0
# shot CLASS W H LABEL [PROP=VALUE...]: one labelled cell, in the order made.
shot() {
  local class=$1 w=$2 h=$3 label=$4
  shift 4
  n=$((n + 1))
  local f
  f=$(printf '%s/%03d.png' "$out" $n)
  local args=()
  for p in "$@"; do args+=(--set "$p"); done
  "$ovsvg" instrument "$class" "$f.raw.png" --width "$w" --height "$h" "${args[@]}" 2>/dev/null
  # Every cell 200 x 200 plus its caption, the instrument at the top as in the gallery.
  convert "$f.raw.png" -background white -alpha remove -alpha off -gravity north -extent 200x200 \
    -gravity south -splice 0x16 -pointsize 11 -annotate +0+2 "$label" -bordercolor white -border 4 "$f"
  rm "$f.raw.png"
}
rows=()
row() {
  convert "$out"/[0-9]*.png -background white -gravity center +append "$out/row$1.png"
  rm "$out"/[0-9]*.png
  n=0
  rows+=("$out/row$1.png")
}

# The six families as constructed.
shot TOvCircularSpeedometer 200 200 "TOvCircularSpeedometer"
shot TOvCircularBarometer 200 200 "TOvCircularBarometer"
shot TOvCircularAltimeter 200 200 "TOvCircularAltimeter"
shot TOvCircularFuelGauge 200 200 "TOvCircularFuelGauge"
shot TOvCircularClock 200 200 "TOvCircularClock"
shot TOvAnalogCalendar 200 200 "TOvAnalogCalendar"
row 1

# The same with a value (speedometer 60, barometer 1013, altimeter 12345, fuel 70, clock
# 10:15:27, calendar 15 February 2027 with its day ring).
shot TOvCircularSpeedometer 200 200 "Value 60" Value=60
shot TOvCircularBarometer 200 200 "Value 1013" Value=1013
shot TOvCircularAltimeter 200 200 "Value 12345" Value=12345
shot TOvCircularFuelGauge 200 200 "Value 70" Value=70
shot TOvCircularClock 200 200 "10:15:27" Time=0.4273958333333333
shot TOvAnalogCalendar 200 200 "15 Feb 2027, day ring" Time=46433 \
  "Parts=[gpFrame,gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpMinorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpKnob,gpGlass,gpBolts]"
row 2

digits="Labels=0|1|2|3|4|5|6|7|8|9"
hands="BigHandColor=claWhite LittleHandColor=claWhite ThinHandColor=claBlue"
# shellcheck disable=SC2086
{
shot TOvCircularAltimeter 200 200 "OvCircularAltimeter1" MajorMarkers=10 "$digits" Value=21546 $hands
shot TOvCircularAltimeter 200 183 "Simple" Design=sdSimple MajorMarkers=10 "$digits" Value=21546 $hands
shot TOvCircularAltimeter 200 183 "Flat" EnableGradients=false MajorMarkers=10 "$digits" Value=21546 $hands \
  MajorMarker=gmCWArrow
shot TOvCircularAltimeter 200 183 "Colorful" Decoration=dcPartlyCloudy DecorationFillColor=claRed \
  LightColor=claSeagreen MajorMarkers=10 "$digits" "CaptionFont.Family=Times New Roman" CaptionFont.Size=20 \
  Value=21568 KnobColor=claChartreuse FrameColor=claBlue BackfaceColor=claCornflowerblue \
  MajorMarkersColor=claBlack MinorMarkersColor=claTurquoise LabelsFillColor=claPurple BigHandColor=claSeagreen \
  LittleHandColor=claWhite ThinHandColor=claBlue MajorMarker=gmDiamond
shot TOvCircularAltimeter 200 183 "Simplified Parts" MajorMarkers=10 "$digits" Value=21546 \
  "Parts=[gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpGlass,gpBolts]" \
  BackfaceColor=claBlue $hands MajorMarker=gmCircle
shot TOvCircularAltimeter 200 183 "No Labels" Decoration=dcJet MajorMarkers=10 "$digits" Value=457896 \
  "Parts=[gpFrame,gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpMinorMarkers,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpGlass,gpBolts]" \
  BackfaceColor=claCrimson BigHandColor=claSeagreen LittleHandColor=claWhite ThinHandColor=claChartreuse \
  MajorMarker=gmOutArrow MinorMarker=gmCircle
shot TOvCircularAltimeter 200 183 "Fontastic Labels" MajorMarkers=10 "Labels=Land|10|20|30|40|50|60|70|80|90" \
  "Caption=Super Duper Altimeter" "DetailText=Object in window are closer than they appear" \
  "Font.Family=Segoe Script" BoltColor=claChartreuse FrameColor=claDarkcyan BackfaceColor=claSlategray \
  LabelsFillColor=claBlue LabelsStrokeColor=claCornflowerblue $hands
row 3

hpa="Labels=950|960|970|980|990|1000|1010|1020|1030|1040|1050"
shot TOvCircularBarometer 200 200 "OvCircularBarometer1" StartAngle=225 StopAngle=495 "$hpa" Value=950 Font.Size=8 \
  BigHandColor=claWhite
shot TOvCircularBarometer 200 183 "Simple" Design=sdSimple StartAngle=225 StopAngle=495 "$hpa" Value=1010 \
  Font.Size=8 FrameColor=claBlue BigHandColor=claWhite MajorMarker=gmCircle
shot TOvCircularBarometer 200 183 "Flat" Decoration=dcSnowy EnableGradients=false DecorationFillColor=claRoyalblue \
  StartAngle=225 StopAngle=495 "$hpa" Value=1027 Font.Size=8 BigHandColor=claWhite
shot TOvCircularBarometer 200 183 "Colorful" Decoration=dcSunny DecorationFillColor=claYellow StartAngle=225 \
  StopAngle=495 "$hpa" Value=985 Font.Size=8 KnobColor=claBlue FrameColor=claMediumvioletred BackfaceColor=claAqua \
  MajorMarkersColor=claSeagreen MinorMarkersColor=claTeal LabelsFillColor=claTeal BigHandColor=claBlue \
  MajorMarker=gmInArrow
shot TOvCircularBarometer 200 183 "Simplified Parts" LightColor=claSeagreen StartAngle=225 StopAngle=495 "$hpa" \
  Value=999 "Parts=[gpHands,gpDecoration,gpMinorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpKnob,gpGlass,gpBolts]" \
  Font.Size=8 MajorMarkersColor=claSeagreen MinorMarkersColor=claDarkred LabelsFillColor=claBlack \
  BigHandColor=claSeagreen
shot TOvCircularBarometer 200 183 "Rotated Range" Decoration=dcStormy DecorationFillColor=claPurple StartAngle=300 \
  StopAngle=540 "$hpa" Value=951 Font.Size=8 FrameColor=claRed BigHandColor=claWhite MajorMarker=gmCircle \
  MinorMarker=gmCircle
shot TOvCircularBarometer 200 183 "Fontastic Labels" StartAngle=225 StopAngle=495 "$hpa" \
  "CaptionFont.Family=Comic Sans MS" CaptionFont.Size=20 Value=1044 "Font.Family=Courier New" Font.Size=8 \
  BoltColor=claDarkred FrameColor=claYellow BackfaceColor=claDarkturquoise MajorMarkersColor=claSeagreen \
  MinorMarkersColor=claSteelblue LabelsFillColor=claBlack BigHandColor=claTeal MajorMarker=gmOutArrow
row 4

t=0.4270833333333333
roman="Labels=XII|I|II|III|IV|V|VI|VII|VIII|IX|X|XI"
shot TOvCircularClock 200 200 "OvCircularClock" "$roman" Time=$t $hands
shot TOvCircularClock 200 183 "Simple" Decoration=dcSnowy Design=sdSimple DecorationFillColor=claSeashell \
  "Labels=Midnight|||III|||VI|||IX||" Time=$t KnobColor=claDarkred FrameColor=claDarkred BackfaceColor=claDarkgreen \
  $hands
shot TOvCircularClock 200 183 "Flat" EnableGradients=false "$roman" Time=$t "Font.Family=Times New Roman" \
  FrameColor=claChartreuse BackfaceColor=claAqua MajorMarkersColor=claBlack MinorMarkersColor=claBlack \
  LabelsFillColor=claBlack $hands MajorMarker=gmDiamond MinorMarker=gmDiamond
shot TOvCircularClock 200 183 "Colorful" Decoration=dcWifi DecorationFillColor=claTurquoise \
  "Labels=12|1|2|3|4|5|6|7|8|9|10|11" "Caption=Washington DC" Time=$t \
  "Parts=[gpFrame,gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpKnob,gpGlass,gpBolts]" \
  "Font.Family=Cordia New" Font.Size=16 Font.Style=1 KnobColor=claCoral FrameColor=claBlue \
  BackfaceColor=claDarkmagenta LabelsFillColor=claMidnightblue BigHandColor=claSeagreen LittleHandColor=claTeal \
  ThinHandColor=claBlue MajorMarker=gmCCWArrow
shot TOvCircularClock 200 183 "Simplified Parts" Design=sdSimple "Labels=12|||3|||6|||9|" Time=$t \
  "Hands=[ghBig,ghLittle]" \
  "Parts=[gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpBolts]" \
  "Font.Family=Segoe Script" BackfaceColor=claDarkred $hands MajorMarker=gmCircle
shot TOvCircularClock 200 183 "Stop Watch" Decoration=dcBiohazard DecorationFillColor=claNavy \
  "Labels=60|5|10|15|20|25|30|35|40|45|50|55" "Caption=Countdown Stopwatch" Time=0.4273958333333333 \
  "Hands=[ghThin]" FrameColor=claIndigo BackfaceColor=claIndigo BigHandColor=claWhite LittleHandColor=claWhite \
  ThinHandColor=claBlanchedalmond
shot TOvCircularClock 200 183 "Customized Labels" \
  "Labels=Douze|Un|Deux|Trois|Quatre|Cinq|Six|Sept|Huit|Neuf|Dix|Onze" "Caption=Paris" CaptionFont.Size=20 \
  "DetailText=Ville des Lumières" Time=$t "Hands=[ghBig,ghLittle]" \
  "Parts=[gpFrame,gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpMinorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpGlass]" \
  Font.Size=9 BoltColor=claBlue KnobColor=claDarkgreen FrameColor=claChartreuse BackfaceColor=claGreen $hands \
  MinorMarker=gmCircle
row 5
}

convert "${rows[@]}" -background white -gravity west -append "$root/docs/circular-family-1.png"
echo "$root/docs/circular-family-1.png"
