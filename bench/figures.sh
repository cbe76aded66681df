#!/usr/bin/env bash
# Prints every performance figure of the launcher as a ratio against its baseline, both run
# as whole processes in the same command, in pairs whose order alternates, with medians and
# quartiles: start to the first painted window (offscreen and under Xvfb) and its peak memory
# against a bare Qt window; the peak memory with 100k items against none; the load's work;
# the save on exit against writing the same bytes durably; typing into the search against
# a plain scan; the updater's peak memory against a bare Qt window.
# Usage: bench/figures.sh [build folder] [pairs] [update megabytes] [update rounds]
#        (defaults: build-figures, 20, 200, 3; 0 update rounds leave the updater out)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-figures}
pairs=${2:-20}
megabytes=${3:-200}
update_rounds=${4:-3}

. "$root/bench/common.sh"
build_bench launcher bench_launcher_load bench_bare_window first_frame_probe bench_update

xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"' EXIT
display=$((90 + $$ % 100))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" python3 "$root/bench/figures.py" "$build" "$pairs" "$megabytes" \
  "$update_rounds"
