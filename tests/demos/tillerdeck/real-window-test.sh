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
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    if [[ $tool == Xvfb ]]; then echo "SKIP: Xvfb is not installed (scripts/install-deps.sh installs it)"; exit 77; fi
    echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1
  fi
done

# The server picks a free display number and writes it to the pipe.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
if [[ ! -s $work/display ]]; then
  echo "SKIP: Xvfb could not start here: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
  exit 77
fi
export DISPLAY=:$(tr -d '\n' <"$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work

"$tillerdeck" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "NIMBAR Dashboard Demo" 2>/dev/null | head -n 1)
if [[ -z $win ]]; then echo "FAIL: no dashboard window appeared: $(head -c 500 "$work/app.log")"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y, WIDTH, HEIGHT
if ((WIDTH != 752 || HEIGHT != 527)); then echo "FAIL: the window is ${WIDTH}x${HEIGHT}, not 752x527"; exit 1; fi
shot() { xwd -root -silent >"$work/$1.xwd" || { echo "FAIL: xwd could not dump the display"; exit 1; }; }
changed() { python3 "$here/xwdpixels.py" changed "$work/$1.xwd" "$work/$2.xwd" $(( X + $3 )) $(( Y + $4 )) "$5" "$6"; }
busy() { python3 "$here/xwdpixels.py" busy "$work/$1.xwd" $(( X + $2 )) $(( Y + $3 )) "$4" "$5"; }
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
python3 "$here/xwdpixels.py" png "$work/clicked.xwd" "$out/tillerdeck-real-window.png"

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
