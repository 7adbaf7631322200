#!/usr/bin/env bash
# Swatchgrid in a real window on a virtual X display, used as a person would: started without
# options, it greets with a message box before its window shows; the box is closed with the
# keyboard, the gallery window appears at 1450 x 766, and the real wheel and a click on the
# scroll bar move the rows. The display is dumped at each step. Skips (status 77) only when no
# X server can be started here.
#   real-window-test.sh SWATCHGRID OUT_DIR XWDPIXELS
set -uo pipefail
swatchgrid=$1
out=${2:-$(mktemp -d)}
pixels=$3
mkdir -p "$out"
source "$(dirname "$0")/../../support/xvfb-session.sh"
xvfb_start 1600x1000x24

shot() { xwd -root -silent >"$work/$1.xwd" || { echo "FAIL: xwd could not dump the display"; exit 1; }; }
main_window() { xdotool search --onlyvisible --name "NIMBAR Variations Demo" 2>/dev/null | head -n 1; }

"$swatchgrid" >"$work/app.log" 2>&1 &
app_pid=$!
# The greeting box carries the program's name as its title.
box=$(timeout 30 xdotool search --sync --onlyvisible --name "^swatchgrid$" 2>/dev/null | head -n 1)
if [[ -z $box ]]; then echo "FAIL: no greeting box appeared: $(head -c 500 "$work/app.log")"; exit 1; fi
sleep 0.5
status=0
if [[ -n $(main_window) ]]; then echo "FAIL: the gallery window is up while the greeting is shown"; status=1
else echo "ok: the greeting box comes first, alone"; fi
shot greeting
python3 "$pixels" png "$work/greeting.xwd" "$out/swatchgrid-greeting.png"

xdotool windowfocus --sync "$box" key Return
win=
for _ in $(seq 100); do win=$(main_window); [[ -n $win ]] && break; sleep 0.1; done
if [[ -z $win ]]; then echo "FAIL: no gallery window after the box was closed: $(head -c 500 "$work/app.log")"; exit 1; fi
if [[ -n $(xdotool search --onlyvisible --name "^swatchgrid$" 2>/dev/null) ]]; then
  echo "FAIL: the greeting box is still open"; status=1
else
  echo "ok: the box closed and the gallery window appeared"
fi
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y, WIDTH, HEIGHT
if ((WIDTH != 1450 || HEIGHT != 766)); then echo "FAIL: the window is ${WIDTH}x${HEIGHT}, not 1450x766"; exit 1; fi
changed() { python3 "$pixels" changed "$work/$1.xwd" "$work/$2.xwd" "$X" "$Y" 1400 "$HEIGHT"; }
at_least() { python3 -c "import sys; sys.exit(0 if float('$1') >= float('$2') else 1)"; }

# The first paint fills every instrument's cache: on a loaded machine or under the sanitizers
# it can take seconds, so wait for it (up to 20 s) instead of guessing.
busy=0
for _ in $(seq 40); do
  sleep 0.5
  shot top
  busy=$(python3 "$pixels" busy "$work/top.xwd" "$X" "$Y" 1400 "$HEIGHT")
  at_least "$busy" 0.1 && break
done
if at_least "$busy" 0.1; then echo "ok: the gallery is drawn ($busy of its pixels)"
else echo "FAIL: the gallery looks empty ($busy of its pixels drawn)"; status=1; fi

# Three notches down over the compass row.
xdotool mousemove --window "$win" 700 400
sleep 0.2
xdotool click 5 click 5 click 5
sleep 1
shot wheeled
wheeled=$(changed top wheeled)
if at_least "$wheeled" 0.2; then echo "ok: the wheel scrolled the rows ($wheeled of the pixels changed)"
else echo "FAIL: the wheel did not scroll ($wheeled of the pixels changed)"; status=1; fi

# A click on the bar's track below the thumb pages down to the last rows.
xdotool mousemove --window "$win" 1444 750 click 1
sleep 1
shot paged
paged=$(changed wheeled paged)
python3 "$pixels" png "$work/paged.xwd" "$out/swatchgrid-real-window.png"
if at_least "$paged" 0.2; then echo "ok: the scroll bar paged down ($paged of the pixels changed)"
else echo "FAIL: the scroll bar did not scroll ($paged of the pixels changed)"; status=1; fi

if ! kill -0 "$app_pid" 2>/dev/null; then echo "FAIL: swatchgrid ended: $(head -c 500 "$work/app.log")"; exit 1; fi
echo "screenshots: $out/swatchgrid-greeting.png $out/swatchgrid-real-window.png"
exit $status
