# Sourced by the real-window tests: one program run on a virtual X display of its own.
#   source xvfb-session.sh; xvfb_start 1024x768x24
# Sets $work (a scratch folder) and DISPLAY; on exit the program in $app_pid, the server and
# $work are gone. Exits 77 (skip) only when no X server can be started here, 1 when a tool the
# tests need is missing.
work=$(mktemp -d)
xvfb_pid=
app_pid=
xvfb_cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

xvfb_start() {
  local tool
  for tool in Xvfb xdotool xwd python3; do
    if ! command -v "$tool" >/dev/null; then
      if [[ $tool == Xvfb ]]; then echo "SKIP: Xvfb is not installed (scripts/install-deps.sh installs it)"; exit 77; fi
      echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1
    fi
  done
  # The server picks a free display number and writes it to the pipe.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
  if [[ ! -s $work/display ]]; then
    echo "SKIP: Xvfb could not start here: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
    exit 77
  fi
  export DISPLAY=:$(tr -d '\n' <"$work/display")
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  export XDG_RUNTIME_DIR=$work
}
