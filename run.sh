#!/usr/bin/env bash
# Builds the programs and starts the editor on the user's display. Where there is no display (a server,
# CI), it runs the editor for a few seconds on a display server of its own, saves a screenshot of its
# windows in build/editor-screenshot.png and says so.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build build

program=build/editor/Velmoran3D
if [ ! -x "$program" ]; then
  # The program needs the FLTK backend; without it only the libraries, XEBITEM and the tests exist.
  echo "Built:"
  find build -maxdepth 3 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.cmake' ! -path '*/CMakeFiles/*' | sort
  exit 0
fi

if [ -n "${DISPLAY:-}" ] && timeout 10 xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

# No display: a private Xvfb (it picks a free display number itself), the editor on it, a screenshot.
SECONDS_SHOWN=${VELMORAN_SHOW_SECONDS:-4}
shot="$PWD/build/editor-screenshot.png"
work=$(mktemp -d)
xvfb_pid=""
editor_pid=""

stop() { # pid: TERM, a moment's grace, then KILL
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$editor_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
number=$(head -n 1 "$work/display" 2>/dev/null | tr -dc '0-9')
if [ -z "$number" ]; then
  echo "run.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY

"$program" >"$work/editor.log" 2>&1 &
editor_pid=$!
# Give the windows time to appear; stop early if the editor ends by itself.
for _ in $(seq $((SECONDS_SHOWN * 10))); do
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$editor_pid" 2>/dev/null; then
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  echo "run.sh: the editor ended by itself (exit status $status):" >&2
  cat "$work/editor.log" >&2
  exit 1
fi

if ! timeout 20 import -window root "$shot"; then
  echo "run.sh: the screenshot failed" >&2
  exit 1
fi
echo "No display: the editor ran on a private Xvfb ($DISPLAY) for ${SECONDS_SHOWN} s."
echo "Screenshot: $shot"
exit 0
