#!/usr/bin/env bash
# Tillerdeck in a real window on a virtual X display, used as a person would: it is started
# without options, the real pointer moves over the battery (whose hover animation fills it) and
# clicks the circular speedometer, and the display is dumped before and after. Passes when
# the battery moved and the centre stage shows the copy. Skips (status 77) only when no X server
# can be started here.
#   real-window-test.sh TILLERDECK OUT_DIR
set -uo pipefail
tillerdeck=$1
out=${2:-$(mktemp -d)}
pixels="$(cd "$(dirname "$0")" && pwd)/../../support/xwdpixels.py"
mkdir -p "$out"
source "$(dirname "$0")/../../support/xvfb-session.sh"
xvfb_start 1024x768x24

"$tillerdeck" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "NIMBAR Dashboard Demo" 2>/dev/null | head -n 1)
if [[ -z $win ]]; then echo "FAIL: no dashboard window appeared: $(head -c 500 "$work/app.log")"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y, WIDTH, HEIGHT
if ((WIDTH != 752 || HEIGHT != 527)); then echo "FAIL: the window is ${WIDTH}x${HEIGHT}, not 752x527"; exit 1; fi
shot() { xwd -root -silent >"$work/$1.xwd" || { echo "FAIL: xwd could not dump the display"; exit 1; }; }
changed() { python3 "$pixels" changed "$work/$1.xwd" "$work/$2.xwd" $(( X + $3 )) $(( Y + $4 )) "$5" "$6"; }
busy() { python3 "$pixels" busy "$work/$1.xwd" $(( X + $2 )) $(( Y + $3 )) "$4" "$5"; }
at_least() { python3 -c "import sys; sys.exit(0 if float('$1') >= float('$2') else 1)"; }

# The first paint fills every instrument's cache; on a loaded machine or under the sanitizers it
# can take seconds, so wait until the left column is drawn (up to 20 s), then a timer tick.
for _ in $(seq 40); do
  sleep 0.5
  shot first
  at_least "$(busy first 0 0 100 500)" 0.3 && break
done
sleep 1

# The battery is the fourth instrument of the rightmost column (652..752, 310..410); hovering
# fills it. The centre stage is 100..552 x 62..463.
xdotool mousemove --window "$win" 600 20  # over nothing that animates
sleep 0.3
shot before
stage_before=$(busy before 100 62 452 401)
xdotool mousemove --window "$win" 702 360
sleep 1
shot hovered
battery=$(changed before hovered 652 310 100 100)
# The circular speedometer: second in the rightmost column (652..752, 100..200).
xdotool mousemove --window "$win" 702 150 click 1
# The copy loads its template and fills its cache: wait for it (up to 20 s).
for _ in $(seq 40); do
  sleep 0.5
  shot clicked
  stage_after=$(busy clicked 100 62 452 401)
  at_least "$stage_after" 0.2 && break
done
python3 "$pixels" png "$work/clicked.xwd" "$out/tillerdeck-real-window.png"

if ! kill -0 "$app_pid" 2>/dev/null; then echo "FAIL: tillerdeck ended: $(head -c 500 "$work/app.log")"; exit 1; fi
status=0
if at_least "$battery" 0.05; then echo "ok: the hovered battery moved ($battery of its pixels changed)"
else echo "FAIL: the hovered battery did not move ($battery of its pixels changed)"; status=1; fi
if at_least 0.02 "$stage_before" && at_least "$stage_after" 0.2; then
  echo "ok: the centre stage shows the copy ($stage_before -> $stage_after of its pixels drawn)"
else
  echo "FAIL: the centre stage does not show a copy ($stage_before -> $stage_after of its pixels drawn)"; status=1
fi
echo "screenshot: $out/tillerdeck-real-window.png"
exit $status
