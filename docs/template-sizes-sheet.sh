#!/bin/sh
# Makes docs/template-sizes.png: the circular gauge (as the altimeter), the analog and digital
# clocks, the speedometer and the thermometer in their default state at 50, 100, 200 and 800 px,
# one row each, to check that every size reads. Needs a build and ImageMagick.
# Usage: docs/template-sizes-sheet.sh [BUILD_DIR]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
ovsvg=${1:-$root/build}/tools/ovsvg/ovsvg
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rows=""
for class in TOvCircularAltimeter TOvClock TOvDigitalClock TOvSpeedometer TOvThermometer; do
  cells=""
  for s in 50 100 200 800; do
    # Each class at its own proportions: the thermometer is 3:8, the digital clock 5:2.
    case $class in
      TOvThermometer) w=$((s * 3 / 8)); h=$s ;;
      TOvDigitalClock) w=$s; h=$((s * 2 / 5)) ;;
      *) w=$s; h=$s ;;
    esac
    "$ovsvg" instrument "$class" "$tmp/$class-$s.png" --width "$w" --height "$h" --background white 2>/dev/null
    cells="$cells $tmp/$class-$s.png"
  done
  convert $cells -bordercolor white -border 6 -background white -gravity center +append "$tmp/row-$class.png"
  rows="$rows $tmp/row-$class.png"
done
convert $rows -background white -gravity west -append -bordercolor white -border 12 "$root/docs/template-sizes.png"
echo "$root/docs/template-sizes.png"
