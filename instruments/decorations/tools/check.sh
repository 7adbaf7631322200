#!/bin/sh
# Renders every shape under nonzero and evenodd and compares the two (they must fill the same
# area), then draws the contact sheet into docs/decorations.png.
# Usage: check.sh [OVSVG] (default: build/tools/ovsvg/ovsvg of the checkout)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
ovsvg=${1:-$root/build/tools/ovsvg/ovsvg}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for f in "$here"/../*.svg "$here"/../gauge/*.svg; do
  name=$(basename "$f" .svg)
  case "$f" in */gauge/*) name="gauge_$name" ;; esac
  for rule in nonzero evenodd; do
    sed "s/<path id=\"shape\"/<path id=\"shape\" fill-rule=\"$rule\"/" "$f" >"$tmp/$name.$rule.svg"
    "$ovsvg" render "$tmp/$name.$rule.svg" "$tmp/$name.$rule.png" --width 200
  done
  if ! "$ovsvg" compare "$tmp/$name.nonzero.png" "$tmp/$name.evenodd.png" --tolerance 8 >"$tmp/cmp" 2>&1; then
    echo "$name: nonzero and evenodd differ: $(cat "$tmp/cmp")"
    status=1
  fi
done
python3 "$here/sheet.py" "$tmp/sheet.svg"
"$ovsvg" render "$tmp/sheet.svg" "$root/docs/decorations.png"
exit $status
