#!/usr/bin/env bash
# Starts the launcher on a virtual X screen (Xvfb) with a fresh data folder and writes a
# PNG of its main window. Usage: scripts/screenshot.sh [output.png] [launcher program]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$root/launcher-screenshot.png}")
program=${2:-${BUILD_DIR:-$root/build}/app/launcher}
work=$(mktemp -d)
cleanup() {
  [ -n "${launcher_pid:-}" ] && kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A portable copy of the program in a folder of its own, so the picture never touches real
# data.
mkdir -p "$work/program" "$work/runtime"
cp "$program" "$work/program/launcher"
: >"$work/program/portable"
chmod 700 "$work/runtime"

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$work/program/launcher" &
launcher_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Olvadi' | head -n1)
sleep 1  # let the first paint finish
import -window "$window" "$output"
echo "Wrote $output"
