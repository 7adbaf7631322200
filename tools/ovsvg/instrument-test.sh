#!/usr/bin/env bash
# Drives `ovsvg instrument` over the test instrument (an ovsvg build with it linked in):
# listing, property listing, every value syntax of --set, the picture, and one-line failures.
#   instrument-test.sh OVSVG
set -uo pipefail

ovsvg=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work

passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
ok() { passed=$((passed + 1)); }

# expect_exit CODE TEXT ARGS...: the exit code; a failure (1) is exactly one line on stderr that
# mentions TEXT; a usage error (2) says something there.
expect_exit() {
  local want=$1 text=$2
  shift 2
  timeout 60 "$ovsvg" instrument "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  if ((rc != want)); then fail "instrument $* exited $rc, expected $want ($(head -c 300 "$work/err"))"; return; fi
  if ((want == 1)) && [[ $(wc -l <"$work/err") -ne 1 ]]; then
    fail "instrument $* wrote $(wc -l <"$work/err") lines on stderr: $(head -c 300 "$work/err")"; return
  fi
  if [[ -n "$text" ]] && ! grep -qF -- "$text" "$work/err"; then fail "instrument $*: stderr lacks '$text': $(cat "$work/err")"; return; fi
  ok
}

# pixel PNG X Y: prints the pixel as AARRGGBB (python3 reads the PNG the tool wrote).
pixel() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, w, h, idat = 8, 0, 0, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        assert depth == 8 and ctype in (2, 6), 'expected 8-bit RGB or RGBA'
        bpp = 4 if ctype == 6 else 3
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride, rows = zlib.decompress(idat), w * bpp, []
prev = bytearray(stride)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
x, y = int(sys.argv[2]), int(sys.argv[3])
px = rows[y][x * bpp:x * bpp + bpp]
r, g, b, a = (px[0], px[1], px[2], px[3] if bpp == 4 else 255)
print('%02X%02X%02X%02X %dx%d' % (a, r, g, b, w, h))
PY
}

# --- listing
out=$("$ovsvg" instrument --list 2>"$work/err")
if [[ $? -eq 0 && "$out" == *TOvTestInstrument* ]]; then ok; else fail "--list: $out $(cat "$work/err")"; fi
out=$("$ovsvg" instrument TOvTestInstrument --props 2>"$work/err")
for line in "Value Float 0" "FaceColor TAlphaColor #FF202020" "Decoration TDecoration dcBolt" "Quality Integer 2" \
            "RotationAngle Float 0" "Scale.X Float 1" "ShadowColor TAlphaColor #FF000000 (read only)" \
            "FormatStr String '0.#'" "Width Float 100"; do
  if grep -qxF -- "$line" <<<"$out"; then ok; else fail "--props lacks '$line'"; fi
done

# --- a picture with every value syntax
png=$work/a.png
if "$ovsvg" instrument TOvTestInstrument "$png" --width 200 --height 200 --quality 3 --set Value=25 \
     --set FaceColor=claNavy --set LightColor=#3465A4 --set DecorationFillColor=0xFFCC0000 \
     --set DecorationStrokeColor=#80000000 --set Design=sdSimple --set Design=sdDetailed --set Anchors=[akLeft,akRight] \
     --set Notes='one|two' --set Scale.X=1 --set EnableGradients=false --set ShowGlass=0 --set FormatStr=0.00 \
     2>"$work/err"; then ok; else fail "picture: $(cat "$work/err")"; fi
# The needle points up at value 25; the corner shows the face colour (navy was undone by the
# reload of sdDetailed, so the template's dark grey).
read -r p size < <(pixel "$png" 100 40)
if [[ $size == 200x200 && ${p:0:4} == FFCC ]]; then ok; else fail "needle pixel $p $size"; fi
read -r p size < <(pixel "$png" 2 2)
if [[ $p == FF202020 ]]; then ok; else fail "corner pixel $p"; fi
# Default size, transparent unless a background is given.
"$ovsvg" instrument TOvTestInstrument "$work/b.png" --set 'FaceColor=#00000000' 2>"$work/err"
read -r p size < <(pixel "$work/b.png" 2 2)
if [[ $size == 100x100 && $p == 00000000 ]]; then ok; else fail "transparent default: $p $size"; fi
"$ovsvg" instrument TOvTestInstrument "$work/c.png" --set 'FaceColor=#00000000' --background '#FF00FF00' 2>"$work/err"
read -r p size < <(pixel "$work/c.png" 2 2)
if [[ $p == FF00FF00 ]]; then ok; else fail "background: $p"; fi
# Timers run for the time asked and the tool comes back.
if timeout 20 "$ovsvg" instrument TOvTestInstrument "$work/d.png" --after-ms 200 2>"$work/err"; then ok; else fail "--after-ms"; fi

# --- failures: one line naming what is wrong, exit 1
expect_exit 1 "TOvNoSuch" TOvNoSuch "$work/x.png"
expect_exit 1 "Bogus" TOvTestInstrument "$work/x.png" --set Bogus=1
expect_exit 1 "Font.Size" TOvTestInstrument "$work/x.png" --set Font.Size=18
expect_exit 1 "sdFoo" TOvTestInstrument "$work/x.png" --set Design=sdFoo
expect_exit 1 "akNowhere" TOvTestInstrument "$work/x.png" --set 'Anchors=[akLeft,akNowhere]'
expect_exit 1 "Anchors" TOvTestInstrument "$work/x.png" --set 'Anchors=akLeft'
expect_exit 1 "FormatStr" TOvTestInstrument "$work/x.png" --set "FormatStr='0"
expect_exit 1 "FaceColor" TOvTestInstrument "$work/x.png" --set FaceColor=#12345
expect_exit 1 "FaceColor" TOvTestInstrument "$work/x.png" --set FaceColor=claNoSuchColour
expect_exit 1 "Value" TOvTestInstrument "$work/x.png" --set Value=fast
expect_exit 1 "Quality" TOvTestInstrument "$work/x.png" --set Quality=1.5
expect_exit 1 "read only" TOvTestInstrument "$work/x.png" --set ShadowColor=#FFFFFFFF
expect_exit 1 "Scale" TOvTestInstrument "$work/x.png" --set Scale=2
expect_exit 1 "" TOvTestInstrument "$work/no/such/dir/x.png"
# --- usage errors: exit 2
expect_exit 2 "" 
expect_exit 2 "" TOvTestInstrument
expect_exit 2 "" TOvTestInstrument "$work/x.png" --width 0
expect_exit 2 "" TOvTestInstrument "$work/x.png" --height 99999
expect_exit 2 "" TOvTestInstrument "$work/x.png" --quality 9
expect_exit 2 "" TOvTestInstrument "$work/x.png" --after-ms -1
expect_exit 2 "" TOvTestInstrument "$work/x.png" --set NoEquals
expect_exit 2 "" TOvTestInstrument "$work/x.png" --background nonsense
expect_exit 2 "" TOvTestInstrument "$work/x.png" --frobnicate

echo "$passed passed, $failed failed"
((failed == 0))
