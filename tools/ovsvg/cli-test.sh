#!/usr/bin/env bash
# Drives the built ovsvg over the fixtures in tests/data/ovsvg: usage errors, failures tied to a
# file, the text and binary round trips and hit-testing.
#   cli-test.sh OVSVG DATA_DIR
set -uo pipefail

ovsvg=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
ok() { passed=$((passed + 1)); }

# expect_exit CODE ARGS...: the exit code; a failure (1) says so in exactly one line on stderr,
# a usage error (2) says something there.
expect_exit() {
  local want=$1
  shift
  "$ovsvg" "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  if ((rc != want)); then
    fail "ovsvg $* exited $rc, expected $want ($(head -c 300 "$work/err"))"
    return
  fi
  if ((want == 2)) && [[ ! -s "$work/err" ]]; then
    fail "ovsvg $* gave no reason for its usage error"
    return
  fi
  if ((want == 1)) && [[ $(wc -l <"$work/err") -ne 1 ]]; then
    fail "ovsvg $* wrote $(wc -l <"$work/err") lines on stderr, expected one: $(head -c 300 "$work/err")"
    return
  fi
  ok
}

# expect_stderr TEXT: the last failure's message mentions TEXT.
expect_stderr() {
  if grep -qF -- "$1" "$work/err"; then ok; else fail "stderr lacks '$1': $(cat "$work/err")"; fi
}

# expect_output TEXT ARGS...: exit 0 and exactly TEXT on stdout.
expect_output() {
  local want=$1
  shift
  local got
  got=$("$ovsvg" "$@" 2>"$work/err")
  local rc=$?
  if ((rc != 0)); then fail "ovsvg $* exited $rc: $(cat "$work/err")"; return; fi
  if [[ "$got" != "$want" ]]; then fail "ovsvg $* printed '$got', expected '$want'"; return; fi
  ok
}

# --- usage errors: exit 2
expect_exit 2
expect_exit 2 frobnicate
expect_exit 2 save "$data/shapes.svg"
expect_exit 2 save "$data/shapes.svg" "$work/a.svg" extra
expect_exit 2 binary "$data/shapes.svg" "$work/a.bin" --fast
expect_exit 2 load-binary
expect_exit 2 hit "$data/shapes.svg" 10
expect_exit 2 hit "$data/shapes.svg" ten 10
expect_exit 2 hit "$data/shapes.svg" 10 nan
expect_exit 2 hit "$data/shapes.svg" 10 10 --size
expect_exit 2 hit "$data/shapes.svg" 10 10 --size 0x10
expect_exit 2 hit "$data/shapes.svg" 10 10 --size 20by10
expect_exit 2 hit "$data/shapes.svg" 10 10 --all
expect_exit 0 --help

# --- failures tied to a file: exit 1, one line naming the file
expect_exit 1 save "$work/missing.svg" "$work/a.svg"
expect_stderr "$work/missing.svg"
expect_exit 1 save "$data/broken.svg" "$work/a.svg"
expect_stderr "broken.svg"
expect_exit 1 binary "$data/bad-points.svg" "$work/a.bin"
expect_stderr "bad-points.svg"
expect_exit 1 load-binary "$data/shapes.svg" "$work/a.svg"
expect_stderr "shapes.svg"
expect_exit 1 save "$data/shapes.svg" "$work/no/such/folder/a.svg"
expect_stderr "$work/no/such/folder/a.svg"
expect_exit 1 save /dev/zero "$work/a.svg"
expect_stderr "/dev/zero"
expect_exit 1 hit "$work/missing.svg" 1 1
expect_stderr "$work/missing.svg"
[[ ! -e "$work/a.svg" ]] && ok || fail "a failed load still wrote its output"

# --- round trips: what is written reads back to the same text, through text and binary
expect_exit 0 save "$data/shapes.svg" "$work/a.svg"
expect_exit 0 save "$work/a.svg" "$work/b.svg"
cmp -s "$work/a.svg" "$work/b.svg" && ok || fail "save is not stable: $(diff "$work/a.svg" "$work/b.svg" | head -5)"
expect_exit 0 binary "$data/shapes.svg" "$work/s.bin"
expect_exit 0 load-binary "$work/s.bin" "$work/c.svg"
cmp -s "$work/a.svg" "$work/c.svg" && ok || fail "binary round trip differs: $(diff "$work/a.svg" "$work/c.svg" | head -5)"
for id in back dot oval rule zigzag tri ghost; do
  grep -q "id=\"$id\"" "$work/c.svg" && ok || fail "element $id lost in the round trip"
done
grep -q 'points="150,95 170,65 190,95"' "$work/c.svg" && ok || fail "polygon points changed"
grep -q 'cx="50%"' "$work/c.svg" && ok || fail "percentage not written back as one"

# --- hit-testing: the topmost element under the point, or nothing
expect_output "back rect" hit "$data/shapes.svg" 20 20
expect_output "dot circle" hit "$data/shapes.svg" 150 25
expect_output "oval ellipse" hit "$data/shapes.svg" 100 75
expect_output "rule line" hit "$data/shapes.svg" 150 61
expect_output "zigzag polyline" hit "$data/shapes.svg" 15 75
expect_output "tri polygon" hit "$data/shapes.svg" 170 85
expect_output "group g" hit "$data/shapes.svg" 170 85 --groups
expect_output "" hit "$data/shapes.svg" 110 50
expect_output "" hit "$data/shapes.svg" 70 65
expect_output "ghost rect" hit "$data/shapes.svg" 70 65 --hidden
# At twice the size the same element sits at twice the coordinates.
expect_output "dot circle" hit "$data/shapes.svg" 300 50 --size 400x200
expect_output "back rect" hit "$data/shapes.svg" 150 25 --size 400x200

# --- render sizes: one side given keeps the aspect ratio, rounded to the nearest pixel, and the
# drawing keeps its origin; percentages and a missing side of the root come from the view box.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
expect_size() {  # expect_size WxH SVG-TEXT [render options]
  local want=$1 text=$2
  shift 2
  printf '%s' "$text" >"$work/size.svg"
  if ! "$ovsvg" render "$work/size.svg" "$work/size.png" "$@" 2>"$work/err"; then
    fail "render $* of $text: $(cat "$work/err")"; return
  fi
  local got
  got=$(png_size "$work/size.png")
  [[ "$got" == "$want" ]] && ok || fail "render $* of $text made $got, expected $want"
}
svgns='xmlns="http://www.w3.org/2000/svg"'
expect_size 10x4 "<svg $svgns width=\"100\" height=\"41\"/>" --width 10
expect_size 4x10 "<svg $svgns width=\"41\" height=\"100\"/>" --height 10
expect_size 60x10 "<svg $svgns width=\"100%\" viewBox=\"0 0 60 10\"/>"
expect_size 30x5 "<svg $svgns width=\"50%\" height=\"50%\" viewBox=\"0 0 60 10\"/>"
expect_size 120x20 "<svg $svgns width=\"120\" viewBox=\"0 0 60 10\"/>"
expect_size 30x90 "<svg $svgns height=\"90\" viewBox=\"0 0 10 30\"/>"
# 100 x 45 at width 10 is 4.5 rows: the rounded picture has 5, and the drawing must start at the
# top edge, as the same rectangle drawn in a 100 x 50 document does.
printf '%s' "<svg $svgns width=\"100\" height=\"45\"><rect width=\"100\" height=\"45\"/></svg>" >"$work/o1.svg"
printf '%s' "<svg $svgns width=\"100\" height=\"50\"><rect width=\"100\" height=\"45\"/></svg>" >"$work/o2.svg"
expect_exit 0 render "$work/o1.svg" "$work/o1.png" --width 10
expect_exit 0 render "$work/o2.svg" "$work/o2.png" --width 10
"$ovsvg" compare "$work/o1.png" "$work/o2.png" --tolerance 2 >/dev/null 2>&1 && ok || fail "render --width shifted the drawing"

# --- render draws by SVG's rules (clip paths applied); --library-defaults keeps the library's defaults
printf '%s' "<svg $svgns width=\"20\" height=\"20\"><clipPath id=\"c\"><rect width=\"10\" height=\"20\"/></clipPath><rect width=\"20\" height=\"20\" clip-path=\"url(#c)\"/></svg>" >"$work/clip.svg"
printf '%s' "<svg $svgns width=\"20\" height=\"20\"><rect width=\"10\" height=\"20\"/></svg>" >"$work/half.svg"
printf '%s' "<svg $svgns width=\"20\" height=\"20\"><rect width=\"20\" height=\"20\"/></svg>" >"$work/full.svg"
for f in clip half full; do "$ovsvg" render "$work/$f.svg" "$work/$f.png" >/dev/null 2>&1 || fail "render $f"; done
expect_exit 0 render "$work/clip.svg" "$work/clip-library.png" --library-defaults
"$ovsvg" compare "$work/clip.png" "$work/half.png" >/dev/null 2>&1 && ok || fail "render did not apply the clip path"
"$ovsvg" compare "$work/clip-library.png" "$work/full.png" >/dev/null 2>&1 && ok || fail "render --library-defaults applied the clip path"

# --- a root sized in percentages fills the picture given, its view box fitted by its own
# preserveAspectRatio: none stretches the 10 x 10 box (half of it black) over a 40 x 20 picture,
# xMinYMid keeps it square at the left.
printf '%s' "<svg $svgns width=\"100%\" height=\"100%\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"none\"><rect width=\"5\" height=\"10\"/></svg>" >"$work/pct.svg"
printf '%s' "<svg $svgns width=\"40\" height=\"20\"><rect width=\"20\" height=\"20\"/></svg>" >"$work/pct-none.svg"
printf '%s' "<svg $svgns width=\"100%\" height=\"100%\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMinYMid\"><rect width=\"10\" height=\"10\"/></svg>" >"$work/pctmin.svg"
printf '%s' "<svg $svgns width=\"40\" height=\"20\"><rect width=\"20\" height=\"20\"/></svg>" >"$work/pct-min.svg"
for f in pct pct-none pctmin pct-min; do "$ovsvg" render "$work/$f.svg" "$work/$f.png" --width 40 --height 20 >/dev/null 2>&1 || fail "render $f"; done
"$ovsvg" compare "$work/pct.png" "$work/pct-none.png" >/dev/null 2>&1 && ok || fail "render ignored preserveAspectRatio none of a root in percentages"
"$ovsvg" compare "$work/pctmin.png" "$work/pct-min.png" >/dev/null 2>&1 && ok || fail "render ignored xMinYMid of a root in percentages"

echo "ovsvg cli: $passed passed, $failed failed"
((failed == 0))
